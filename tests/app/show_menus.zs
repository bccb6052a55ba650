# The menu tree of a fresh start, kept as the expected transcript.
show menus
