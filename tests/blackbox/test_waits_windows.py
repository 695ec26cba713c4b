"""With no caller key pressed, the help and documentation windows, the sysop menu and chat answer F9, Alt-H and SIGTERM
(the table and its checks are in waiting_places.py)."""
from harness import Checks, arguments
from waiting_places import run_table

binary, source = arguments()
checks = Checks("waits: windows")
run_table(checks, binary, source, ('help window', 'documentation', 'sysop menu', 'chat'))
checks.finish()
