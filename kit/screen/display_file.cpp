/*
 * display_file.cpp - wk_send_file and wk_autodetect.
 *
 * A display file is read a piece at a time as it goes out, so a large file
 * costs no more memory than a small one, and is cut into lines (at most 255
 * bytes).  Between lines the sender watches the hot keys of wk_hotkey_menu
 * and the caller's stop and pause keys, and pauses at every screenful.  The
 * caller's bytes are gathered and handed to the line BATCH_BYTES at a time
 * (a line at a time under a hot-key menu, so that a key ends it after the
 * line it came in), in slices that a stop or pause key cuts short.  The
 * kernel runs between batches or as soon as the sysop presses a key; on a
 * slow line the wait for room in the transmit queue runs it as well.
 * ANSI, AVATAR and plain files are interpreted for the local screen as
 * they are sent.  A RIP file cannot be shown locally, so the sysop sees
 * either a companion version of the same screen (paired mode) or a box
 * saying that RIP graphics are being sent (box mode).
 */
#include "screen/display_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/kit_state.h"
#include "core/session_wait.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "jambkit/windows.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "screen/emulator.h"
#include "comm/caller_keys.h"
#include "screen/hotkey_menu.h"
#include "core/subsystems.h"
#include "jambkit/input.h"

namespace wk {

bool display_name_has_extension(const char *name)
{
    const char *dot = strrchr(name, '.');
    if (dot == nullptr)
        return false;
    const char *slash = strrchr(name, '/');
    const char *backslash = strrchr(name, '\\');
    return (slash == nullptr || dot > slash) && (backslash == nullptr || dot > backslash);
}

namespace {

constexpr size_t LINE_LIMIT = 255;
// The file's bytes between two kernel runs and two hand-overs to the line,
// and between two looks for a sysop key (which runs the kernel at once).
constexpr size_t BATCH_BYTES = 32768;
constexpr size_t SYSOP_KEY_LOOK_BYTES = 2048;
// A batch goes to the line in slices of this size: on a slow line, whose
// transmit queue is full, each waits for room, and a stop or pause key
// acts after a slice instead of after the whole batch.
constexpr size_t HAND_OVER_SLICE = 1024;
constexpr int FIRST_LINE_COUNT = 2;
// How long a terminal has to answer a query, and how long a line must be
// quiet after an answer without a final byte before it counts as complete.
constexpr uint32_t PROBE_WATCH_MS = 1000;
constexpr uint32_t ANSWER_QUIET_MS = 100;
constexpr int RIP_BOX_TOP = 10, RIP_BOX_BOTTOM = 14, RIP_BOX_LABEL_ROW = 12;
constexpr int RIP_BOX_MIN_WIDTH = 23;
constexpr size_t RIP_LABEL_LIMIT = 76;
constexpr uint8_t RIP_BOX_ATTRIBUTE = 0x19;

// RIPscrip text-window, viewport and font-style defaults.
// The carriage return alone ends the line: a space and backspace after it
// would paint a cell at the text window's home.
const char RIP_TEXT_DEFAULTS[] = "\r!|w0000270M12|v0000HR9P|Y00000100\r";
static_assert(sizeof RIP_TEXT_DEFAULTS - 1 == 35, "the RIP defaults are 35 bytes");
const char ANSI_POSITION_PROBE[] = "\033[6n\r    \r";
const char RIP_QUERY[] = "\r\033[!\r \b";

const char *const EXTENSIONS[] = {nullptr, ".ASC", ".ANS", ".AVT", ".RIP"};

bool caller_shows(int version)
{
    const wk_control_t &c = WK_CONTROL;
    switch (version) {
    case VERSION_RIP: return c.user_rip != 0;
    case VERSION_AVT: return c.user_avatar != 0;
    case VERSION_ANS: return c.user_ansi != 0;
    default: return true;
    }
}

// Art files are small; a larger file is shown up to this size.
constexpr size_t MAX_DISPLAY_FILE_BYTES = 16u << 20;
constexpr size_t READ_PIECE = 65536;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle open_for_reading(const std::string &path)
{
    return FileHandle(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
}

bool open_display(const std::string &path, std::string *found)
{
    *found = plat::resolve_path_nocase(path);
    return open_for_reading(*found) != nullptr;
}

// Lines of a file, read from disk a piece at a time, at most 255 bytes
// each; a line ends after its LF, and the file at its first Ctrl-Z (or at
// MAX_DISPLAY_FILE_BYTES).  No path gives no lines.
class LineReader {
public:
    explicit LineReader(const std::string &path) : file_(open_for_reading(path)) {}
    bool next(std::string *line)
    {
        line->clear();
        while (line->size() < LINE_LIMIT) {
            if (pos_ == piece_.size() && !fill())
                break;
            const size_t want = std::min(LINE_LIMIT - line->size(), piece_.size() - pos_);
            const char *start = piece_.data() + pos_;
            const void *feed = std::memchr(start, '\n', want);
            const size_t take = feed ? static_cast<size_t>(static_cast<const char *>(feed) - start) + 1 : want;
            line->append(start, take);
            pos_ += take;
            if (feed)
                break;
        }
        return !line->empty();
    }
    std::string rest()
    {
        std::string all, line;
        while (next(&line))
            all += line;
        return all;
    }

private:
    bool fill()
    {
        if (!file_ || ended_)
            return false;
        piece_.resize(READ_PIECE);
        const size_t n = std::fread(&piece_[0], 1, READ_PIECE, file_.get());
        piece_.resize(std::min(n, MAX_DISPLAY_FILE_BYTES - taken_));
        taken_ += piece_.size();
        pos_ = 0;
        const size_t mark = piece_.find('\x1a');
        if (mark != std::string::npos)
            piece_.resize(mark);
        ended_ = mark != std::string::npos || n < READ_PIECE || taken_ >= MAX_DISPLAY_FILE_BYTES;
        return !piece_.empty();
    }

    FileHandle file_;
    std::string piece_;
    size_t pos_ = 0;
    size_t taken_ = 0;
    bool ended_ = false;
};

enum class Mode { INTERPRETED, RIP_BOX, RIP_PAIRED, RIP_HOOK };

struct Listing {
    Mode mode = Mode::INTERPRETED;
    std::string file;       // the paths of the file and, paired with a RIP file, its
    std::string companion;  // local version (empty for none)
    std::string label;  // for the RIP box
    bool pausing = false;
    bool line_by_line = false;  // each line handed to the line as it is done
};

// The local screen and, with send on, the gathered bytes for the caller.
void interpret(const std::string &bytes, bool send)
{
    emu_gather(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), send);
}

void send_unchanged(const std::string &bytes)
{
    if (WK_CONTROL.baud != 0)
        emu_gather_unchanged(bytes.data(), bytes.size());
}

bool take_key(unsigned char *key)
{
    if (wk_keys_in_buffer() <= 0)
        return false;
    *key = wk_get_key(0);
    return true;
}

// True when a queued key matched the installed hot-key string.
bool hotkey_pressed()
{
    const char *keys = hotkey_menu_keys;
    if (keys == nullptr)
        return false;
    // Through the key reader, so that a key sequence is one key, never a
    // letter of the menu.
    int key = 0;
    while ((key = read_waiting_key()) >= 0) {
        if (key == 0 || key > 0xFF)
            continue;
        for (const char *k = keys; *k; ++k)
            if (toupper(static_cast<unsigned char>(*k)) == toupper(key)) {
                hotkey_menu_pressed = static_cast<unsigned char>(*k);
                return true;
            }
    }
    return false;
}

// Acts on a stop or pause key noted by the input threads; true to stop.
bool stop_key_pressed()
{
    const wk_control_t &c = WK_CONTROL;
    const char noted = pause_stop_key;
    bool stop = false;
    if (noted == 'p' && c.list_pause_keys) {
        wk_clear_keybuffer();
        wk_get_key(1);
    } else if (noted == 's' && c.list_abort_keys) {
        wk_clear_keybuffer();
        stop = true;
    }
    pause_stop_key = 0;
    return stop;
}

// The caller's hot key, stop key or pause key between two lines; true to
// stop.  What was gathered and not yet handed over goes after a pause, and
// is dropped on a stop, as the transmit queue is.
bool caller_stops()
{
    if (hotkey_pressed())
        return true;
    if (pause_stop_key.load() == 0)
        return false;
    const bool stop = stop_key_pressed();
    if (stop)
        emu_drop_gathered();
    return stop;
}

bool no_stop_or_pause_noted()
{
    return pause_stop_key.load() == 0;
}

// The page prompt; false when the caller stops the listing.
bool page_prompt(Listing &listing)
{
    const PageAnswer answer = page_pause_prompt();
    if (answer == PageAnswer::NONSTOP)
        listing.pausing = false;
    return answer != PageAnswer::STOP;
}

// The label of the RIP box: a name too long keeps its end behind "...".
std::string rip_box_label(std::string label)
{
    if (label.size() > RIP_LABEL_LIMIT) {
        label = label.substr(label.size() - RIP_LABEL_LIMIT);
        label.replace(0, 3, "...");
    }
    return label;
}

struct TextState {
    wk_text_info info{};
};

void *draw_rip_box(const std::string &label)
{
    const int width = static_cast<int>(label.size()) + 3 > RIP_BOX_MIN_WIDTH
                          ? static_cast<int>(label.size()) + 3
                          : RIP_BOX_MIN_WIDTH;
    const int left = 40 - width / 2;
    const char *title = WK_CONTROL.txt_sending_rip ? WK_CONTROL.txt_sending_rip : "";
    void *saved = phys_draw_titled_box(left, RIP_BOX_TOP, left + width - 1, RIP_BOX_BOTTOM,
                                       RIP_BOX_ATTRIBUTE, title, RIP_BOX_ATTRIBUTE);
    if (saved == nullptr)
        return nullptr;
    phys_setattrib(RIP_BOX_ATTRIBUTE);
    phys_gotoxy(40 - static_cast<int>(label.size()) / 2, RIP_BOX_LABEL_ROW);
    phys_cputs(label.c_str());
    return saved;
}

void restore_text_state(const TextState &state)
{
    const wk_text_info &i = state.info;
    phys_setwindow(i.winleft, i.wintop, i.winright, i.winbottom);
    phys_setattrib(i.attribute);
    phys_gotoxy(i.curx, i.cury);
}

void send_line(const Listing &listing, const std::string &line)
{
    const wk_control_t &c = WK_CONTROL;
    switch (listing.mode) {
    case Mode::RIP_BOX:
        send_unchanged(line);
        break;
    case Mode::RIP_HOOK:
        for (unsigned char ch : line)
            c.rip_output_hook(ch);
        break;
    case Mode::INTERPRETED:
    default:
        if (c.no_ra_codes) {
            send_unchanged(line);
            interpret(line, false);
        } else {
            interpret(line, true);
        }
        break;
    }
}

// The gathered bytes to the line (up to a stop or pause key) and a kernel
// run; false when the kernel ended the session (a hang-up, the time limit,
// the sysop).
bool hand_over_and_run_kernel()
{
    emu_send_gathered_while(HAND_OVER_SLICE, no_stop_or_pause_noted);
    wk_kernel();
    return initialised();
}

// Counts the file's bytes of a batch: the kernel is due when the batch is
// full, or when a sysop key is waiting (looked for now and then: the look
// takes the input queue's lock).
class Batch {
public:
    void add(size_t bytes) { size_ += bytes; }
    bool kernel_due()
    {
        if (size_ >= BATCH_BYTES)
            return true;
        if (size_ < next_key_look_)
            return false;
        next_key_look_ = size_ + SYSOP_KEY_LOOK_BYTES;
        return hotkeys_waiting();
    }
    void start()
    {
        size_ = 0;
        next_key_look_ = SYSOP_KEY_LOOK_BYTES;
    }

private:
    size_t size_ = BATCH_BYTES;  // the kernel runs before the first line
    size_t next_key_look_ = 0;
};

// Sends the lines; 1 when the file ended, 0 when it was stopped.
int send_lines(Listing &listing)
{
    LineReader file(listing.file);
    LineReader companion(listing.companion);
    int count = FIRST_LINE_COUNT;
    std::string line;
    Batch batch;
    for (;;) {
        if (batch.kernel_due()) {
            if (!hand_over_and_run_kernel())
                return 0;
            batch.start();
        }
        if (caller_stops())
            return 0;
        if (!file.next(&line)) {
            if (listing.mode == Mode::RIP_PAIRED)
                interpret(companion.rest(), false);
            return 1;
        }
        if (listing.pausing && count >= WK_CONTROL.user_screen_length) {
            emu_send_gathered();
            if (!page_prompt(listing))
                return 0;
            count = FIRST_LINE_COUNT;
        }
        const char last = line.back();
        if (last == '\r' || last == '\n')
            ++count;
        batch.add(line.size());
        if (listing.mode == Mode::RIP_PAIRED) {
            send_unchanged(line);
            std::string local;
            if (!companion.next(&local)) {
                send_unchanged(file.rest());
                return 1;
            }
            interpret(local, false);
        } else {
            send_line(listing, line);
        }
        if (listing.line_by_line)
            emu_send_gathered();
    }
}

// Sends the file's lines and then whatever is still gathered; as send_lines.
int send_all_lines(Listing &listing)
{
    const int result = send_lines(listing);
    emu_send_gathered();
    if (initialised())
        wk_kernel();
    return result;
}

std::string upper(std::string s)
{
    for (char &ch : s)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return s;
}

// Decides what to open and how to show it; false (error 4) when nothing opens.
bool choose_listing(const char *name, Listing *listing)
{
    const wk_control_t &c = WK_CONTROL;
    listing->pausing = c.user_page_pausing != 0;
    if (display_name_has_extension(name)) {
        if (!open_display(name, &listing->file))
            return false;
        if (upper(name).find(".RIP") != std::string::npos) {
            listing->mode = c.rip_output_hook ? Mode::RIP_HOOK : Mode::RIP_BOX;
            listing->pausing = listing->pausing && c.rip_output_hook;
            listing->label = upper(name);
        }
        return true;
    }
    const int version = display_open_version(name, VERSION_RIP, &listing->file);
    if (version == 0)
        return false;
    if (version != VERSION_RIP)
        return true;
    if (c.rip_output_hook) {
        listing->mode = Mode::RIP_HOOK;
        return true;
    }
    listing->pausing = false;
    const bool paired = display_open_version(name, VERSION_AVT, &listing->companion) != 0;
    listing->mode = paired ? Mode::RIP_PAIRED : Mode::RIP_BOX;
    listing->label = upper(std::string(name) + ".RIP");
    return true;
}

int send_file(const char *name)
{
    wk_control_t &c = WK_CONTROL;
    if (name == nullptr) {
        c.error = WK_ERR_PARAMETER;
        return 0;
    }
    Listing listing;
    if (!choose_listing(name, &listing)) {
        c.error = WK_ERR_FILE;
        return 0;
    }
    emu_reset();
    pause_stop_key = 0;
    if (c.before_send_file_hook)
        c.before_send_file_hook();

    TextState state;
    void *box = nullptr;
    if (listing.mode == Mode::RIP_BOX) {
        phys_gettextinfo(&state.info);
        wk_hide_cursor();
        box = draw_rip_box(rip_box_label(listing.label));
        if (box == nullptr) {
            restore_text_state(state);
            wk_show_cursor();
            return 0;
        }
    }
    listing.line_by_line = hotkey_menu_keys != nullptr;
    const int result = send_all_lines(listing);
    if (result == 0 && c.baud != 0)
        com_purge_output();
    if (box != nullptr) {
        phys_restore_area(box);
        restore_text_state(state);
        wk_show_cursor();
    }
    if (c.after_send_file_hook)
        c.after_send_file_hook();
    if (c.baud != 0 && c.user_rip && !c.rip_no_reset)
        wk_disp(RIP_TEXT_DEFAULTS, sizeof RIP_TEXT_DEFAULTS - 1, 0);
    return result;
}

// What the terminal answered to the queries of wk_autodetect.
struct TerminalAnswers {
    bool rip = false;       // "RIP..." came (the RIP version answer)
    bool position = false;  // a cursor-position report ESC [ row ; col R came
};

// Reads the caller's answers byte by byte.  Terminals answer queries in
// the order they were sent, and the cursor-position query goes last, so
// its report ends what there is to hear.
class AnswerWatch {
public:
    void feed(unsigned char byte)
    {
        last_[0] = last_[1];
        last_[1] = last_[2];
        last_[2] = static_cast<char>(byte);
        if (memcmp(last_, "RIP", 3) == 0)
            answers_.rip = true;
        if (in_report_) {
            if (byte == 'R')
                answers_.position = true;
            in_report_ = (byte >= '0' && byte <= '9') || byte == ';';
        } else {
            in_report_ = last_[1] == '\033' && byte == '[';
        }
    }
    const TerminalAnswers &answers() const { return answers_; }

private:
    char last_[3] = {0, 0, 0};
    bool in_report_ = false;  // inside ESC [ and the report's numbers
    TerminalAnswers answers_;
};

// Watches the caller's bytes after the queries: the cursor-position
// report ends the watch at once.  A terminal that reports no position but
// answered RIP is done once its line has been quiet for ANSWER_QUIET_MS; a
// terminal that answers nothing is given PROBE_WATCH_MS in all (a caller a
// network away answers 20-300 ms later).
TerminalAnswers watch_answers()
{
    AnswerWatch watch;
    const uint64_t start = plat::now_ms();
    uint64_t last_byte_ms = start;
    for (;;) {
        unsigned char key = 0;
        while (take_key(&key)) {
            last_byte_ms = plat::now_ms();
            watch.feed(key);
            if (watch.answers().position)
                return watch.answers();
        }
        const uint64_t now = plat::now_ms();
        if (now < start || !initialised())
            return watch.answers();  // the clock went backwards, or the session ended
        const bool rip = watch.answers().rip;
        if ((rip && now - last_byte_ms >= ANSWER_QUIET_MS) || now - start >= PROBE_WATCH_MS)
            return watch.answers();
        uint64_t until = start + PROBE_WATCH_MS;
        if (rip && last_byte_ms + ANSWER_QUIET_MS < until)
            until = last_byte_ms + ANSWER_QUIET_MS;
        wait_for_session_event(static_cast<uint32_t>(until > now ? until - now : 1));
    }
}

// Sends the RIP question (when asked for) and the cursor-position query as
// one write, and reads the answers; what they left in the queue is dropped
// so that it never reaches the next prompt as typed keys.
TerminalAnswers ask_terminal(bool ask_rip)
{
    std::string queries;
    if (ask_rip)
        queries.append(RIP_QUERY, sizeof RIP_QUERY - 1);
    queries.append(ANSI_POSITION_PROBE, sizeof ANSI_POSITION_PROBE - 1);
    wk_clear_keybuffer();
    wk_disp(queries.data(), static_cast<int>(queries.size()), 0);
    const TerminalAnswers answers = watch_answers();
    wk_clear_keybuffer();
    return answers;
}

}  // namespace

int display_open_version(const std::string &base, int best, std::string *path)
{
    for (int version = best; version >= VERSION_ASC; --version)
        if (caller_shows(version) && open_display(base + EXTENSIONS[version], path))
            return version;
    return 0;
}

PageAnswer page_pause_prompt()
{
    const wk_control_t &c = WK_CONTROL;
    const char *prompt = c.txt_continue ? c.txt_continue : "";
    const int attribute = wk_get_attrib();
    wk_set_attrib(c.colour_continue_prompt);
    wk_disp_str(prompt);
    wk_set_attrib(attribute);
    PageAnswer answer = PageAnswer::STOP;
    while (initialised()) {  // a session ended under the prompt stops the listing
        const int key = read_key();
        const int lower = key > 0xFF ? 0 : tolower(key);
        if (key == '\r' || lower == tolower(c.continue_yes)) {
            answer = PageAnswer::GO_ON;
            break;
        }
        if (lower == tolower(c.continue_nonstop)) {
            answer = PageAnswer::NONSTOP;
            break;
        }
        if (lower == tolower(c.continue_no) || lower == 's' || key == 3 || key == 11 || key == 24)
            break;  // no, S, Ctrl-C, Ctrl-K, Ctrl-X
    }
    if (answer == PageAnswer::STOP && c.baud != 0)
        com_purge_output();
    std::string erase;
    for (size_t i = strlen(prompt); i > 0; --i)
        erase += "\b \b";
    wk_disp_str(erase.c_str());
    return answer;
}

}  // namespace wk

extern "C" WK_API int wk_send_file(const char *name)
{
    wk_init();
    return wk::send_file(name);
}

extern "C" WK_API void wk_autodetect(void)
{
    wk_init();
    wk_control_t &c = WK_CONTROL;
    if (c.baud == 0) {
        c.user_ansi = 1;
        return;
    }
    if (c.user_ansi && c.user_rip)
        return;  // nothing to find out
    // A drop file that says ANSI still gets the RIP question; the position
    // query after it ends the wait at the round trip.
    const wk::TerminalAnswers answers = wk::ask_terminal(!c.user_rip);
    if (answers.position)
        c.user_ansi = 1;
    if (answers.rip)
        c.user_rip = 1;
}
