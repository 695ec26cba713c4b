/*
 * jambkit-console - the sysop's console for doors run by a BBS daemon.
 *
 *   jambkit-console            lists the running nodes
 *   jambkit-console <node> [<game directory>]
 *                              shows that node's local screen and types on
 *                              its local keyboard (Ctrl-] detaches); the
 *                              directory picks one of two boards' nodes
 *   jambkit-console -w         prints each page from any node as it comes
 */
#include <cstdio>
#include <cstring>

#include "nodes.h"
#include "viewer.h"

namespace {

void usage(FILE *to)
{
    fputs("Usage: jambkit-console            list the running nodes of every game directory\n"
          "       jambkit-console <node> [<game directory>]\n"
          "                                  watch a node and type as its sysop\n"
          "       jambkit-console -w         print every page as it happens\n"
          "Attached: Ctrl-] detaches, F12 takes the keyboard, F11 gives it up.\n",
          to);
}


}  // namespace

int main(int argc, char **argv)
{
    if (argc == 1)
        return console::list_nodes();
    if (argc == 2 && (strcmp(argv[1], "-w") == 0 || strcmp(argv[1], "--watch") == 0))
        return console::watch_pages();
    if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
        usage(stdout);
        return 0;
    }
    unsigned node;
    if ((argc == 2 || argc == 3) && console::parse_node(argv[1], &node))
        return console::view_node(node, argc == 3 ? argv[2] : "");
    usage(stderr);
    return 1;
}
