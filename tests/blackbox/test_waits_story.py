"""With no caller key pressed, the reader, the password prompt, the editor and its Escape menu answer F9, Alt-H and SIGTERM
(the table and its checks are in waiting_places.py)."""
from harness import Checks, arguments
from waiting_places import run_table

binary, source = arguments()
checks = Checks("waits: story")
run_table(checks, binary, source, ('reader', 'password prompt', 'editor', 'editor menu'))
checks.finish()
