"""Two callers share a story: one starts it with a password, the other reads
it, needs the password to add, and adds an anonymous entry."""
import struct
import time

from harness import Checks, Door, arguments


def enter(door, checks, name, args=("-local",)):
    """A local caller from the name prompt to the main menu."""
    door.start(list(args))
    checks.see(door, "Your name? ")
    door.send(name + "\r")
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if door.wait_for(text, timeout=2):
            door.send(key)
    return checks.see(door, "Main Menu", timeout=3)


def end_editor(door, command):
    """Escape alone (the harness pauses after it), then the editor's menu
    letter."""
    door.send("\x1b")
    door.wait_for("(C)ontinue, (A)bort, (S)ave, (R)edraw", timeout=2)
    door.send(command)


def story_record(door, n):
    with open(door.path("STYINDEX.DAT"), "rb") as f:
        data = f.read()
    record = data[2 + 83 * (n - 1):2 + 83 * n]
    name = record[1:32].split(b"\0")[0].decode()
    lines = struct.unpack("<h", record[77:79])[0]
    return record[0], name, lines


def add_stories(door, numbers):
    """Index records "Tale <n>" of four lines, as another node would leave them."""
    with open(door.path("STYINDEX.DAT"), "r+b") as f:
        data = bytearray(f.read())
        for n in numbers:
            record = struct.pack("<B31s36s9shi", 1, b"Tale %d" % n, b"Someone Else", b"", 4,
                                 int(time.time()))
            data[2 + 83 * (n - 1):2 + 83 * n] = record
        data[0:2] = struct.pack("<h", struct.unpack("<h", data[0:2])[0] + len(numbers))
        f.seek(0)
        f.write(data)


def main():
    binary, source = arguments()
    checks = Checks("stories")
    door = Door(binary, source)
    try:
        enter(door, checks, "Ann Writer")
        door.send("\x1b")
        time.sleep(0.3)
        checks.check("Main Menu" in door.screen_text(), "Escape does not close the main menu")
        door.send("N")
        checks.see(door, "Enter Story Name Now")
        door.send("The Cave\r")
        checks.see(door, "Password-protect this story?")
        door.send("Y")
        checks.see(door, "Please Enter Desired Password")
        door.send("Dragon\r")
        checks.see(door, "Please Verify Password")
        checks.check("Dragon" not in door.screen_text(), "the password is not shown")
        door.send("Dragon\r")
        checks.see(door, "Make This Entry Anonymously?")
        door.send("N")
        checks.see(door, "Enter Up to 50 Lines")
        door.send("It was dark.\rVery dark.\r")
        end_editor(door, "S")
        checks.see(door, "Main Menu", timeout=3)
        door.send("Q")
        checks.check(door.exit_status(5) == 10, "the first caller leaves")

        enter(door, checks, "Bob Reader")
        door.send("R")
        checks.see(door, "The Cave (*5 lines)", what="the chooser marks the unseen story")
        door.send("\x1b")
        time.sleep(0.3)
        checks.check("Choose Story" in door.screen_text(), "Escape does not close the chooser")
        door.send("A")
        if checks.see(door, "It was dark.", timeout=3, what="the reader shows the story"):
            door.send("Q")
        checks.see(door, "Main Menu", timeout=3)
        door.send("A")
        checks.see(door, "The Cave (5 lines)", what="after reading, the story is no longer marked")
        door.send("A")
        checks.see(door, "Password-Protected:")
        door.send("wyvern\r")
        checks.see(door, "Wrong password!  Try 1 of three...")
        door.send("DRAGON\r")
        if checks.see(door, "It was dark.", timeout=3, what="the story is shown before writing"):
            door.send("Q")
        checks.see(door, "Make This Entry Anonymously?")
        door.send("Y")
        door.send("A stranger came.\rShe smiled.\r")
        end_editor(door, "S")
        checks.see(door, "Main Menu", timeout=3)
        door.send("N")
        checks.see(door, "Enter Story Name Now")
        door.send("THE CAVE\r")
        checks.see(door, 'Sorry, we already have a story called "THE CAVE"!')
        door.send("\r")
        checks.see(door, "Main Menu", timeout=3)
        door.send("Q")
        checks.check(door.exit_status(5) == 10, "the second caller leaves")

        story = open(door.path("STY1.DAT"), "rb").read()
        checks.check(b"Entry by \x88NAnn Writer\x88O, made on \x88N" in story, "the first header names the writer")
        checks.check(b"Entry made \x88Nanonymously\x88O on \x88N" in story, "the second header names nobody")
        checks.check(b"\n" not in story.replace(b"\r\n", b""), "every line ends in CR LF")
        checks.check(story_record(door, 1) == (1, "The Cave", 10), "the index counts 10 lines")

        # Ten more stories make eleven: the chooser gets a second page that
        # begins with the tenth story.
        add_stories(door, range(2, 12))
        enter(door, checks, "Cat Browser")
        door.send("R")
        checks.see(door, "Scroll Down", what="eleven stories give a Scroll Down item")
        checks.check("Tale 11" not in door.screen_text(), "the first page holds ten stories")
        door.send("+")
        checks.see(door, "A = Tale 10 (*4 lines)", what="the next page begins with the tenth story")
        checks.check("B = Tale 11 (*4 lines)" in door.screen_text() and "Scroll Up" in door.screen_text(),
                     "the second page lists the eleventh story and Scroll Up")
        door.send("Q")
        checks.see(door, "Main Menu", timeout=3)
        door.send("Q")
        checks.check(door.exit_status(5) == 10, "the third caller leaves")
    finally:
        door.close()
    checks.finish()


if __name__ == "__main__":
    main()
