/* main.cpp - the QuilMoot story door's entry point. */
#include "door.h"

int main(int argc, char **argv)
{
    return door_main(argc, argv);
}
