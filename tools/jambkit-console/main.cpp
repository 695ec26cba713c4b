/*
 * jambkit-console - the sysop's console for doors run by a BBS daemon.
 *
 *   jambkit-console            lists the running nodes
 *   jambkit-console <node>     shows that node's local screen and types on
 *                              its local keyboard (Ctrl-] detaches)
 *   jambkit-console -w         prints each page from any node as it comes
 *   jambkit-console --web [ADDRESS:]PORT [--token-file FILE]
 *                              serves every node's console to a browser
 */
#include <cstdio>
#include <cstring>

#include "nodes.h"
#include "viewer.h"
#include "web.h"

namespace {

void usage(FILE *to)
{
    fputs("Usage: jambkit-console            list the running nodes\n"
          "       jambkit-console <node>     watch a node and type as its sysop\n"
          "       jambkit-console -w         print every page as it happens\n"
          "       jambkit-console --web [ADDRESS:]PORT [--token-file FILE]\n"
          "                                  serve every node's console to a browser\n"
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
    if (argc >= 3 && strcmp(argv[1], "--web") == 0) {
        if (argc == 3)
            return console::serve_web(argv[2], "");
        if (argc == 5 && strcmp(argv[3], "--token-file") == 0)
            return console::serve_web(argv[2], argv[4]);
    }
    unsigned node;
    if (argc == 2 && console::parse_node(argv[1], &node))
        return console::view_node(node);
    usage(stderr);
    return 1;
}
