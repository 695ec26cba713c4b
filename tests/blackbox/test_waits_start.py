"""With no caller key pressed, the name prompt, the join question, the Main Menu and the story chooser answer F9, Alt-H and SIGTERM
(the table and its checks are in waiting_places.py)."""
from harness import Checks, arguments
from waiting_places import run_table

binary, source = arguments()
checks = Checks("waits: start")
run_table(checks, binary, source, ('name prompt', 'join question', 'main menu', 'story chooser'))
checks.finish()
