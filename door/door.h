/*
 * door.h - QuilMoot's door-wide entry points and helpers.
 */
#ifndef QUILMOOT_DOOR_H
#define QUILMOOT_DOOR_H

// Runs the door: command line, configuration, the kit, the session.
int door_main(int argc, char **argv);

#endif
