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
    fputs("Usage: jambkit-console            list the running nodes: node, program, caller,\n"
          "                                  minutes left and what the caller is doing\n"
          "       jambkit-console <node>     attach to a node: its local screen, in colour,\n"
          "                                  and your keys as its sysop's local keys\n"
          "       jambkit-console -w         print one line for every page from any node\n"
          "                                  (for a notification script); Ctrl-C ends it\n"
          "       jambkit-console --web [ADDRESS:]PORT [--token-file FILE]\n"
          "                                  serve every node's console to a browser\n"
          "                                  (127.0.0.1 unless ADDRESS says otherwise) at\n"
          "                                  the address it prints, whose ?token= is the\n"
          "                                  secret; FILE (mode 0600) holds one of your own\n"
          "       jambkit-console -h         this text\n"
          "\n"
          "Attached, every sysop key works as on the node's own console (F9 the help\n"
          "page, Alt-C chat, Up and Down for time, Alt-H hang up).  Ctrl-] detaches and\n"
          "leaves the session running; Ctrl-L draws the screen again.  The first sysop\n"
          "to type holds the keyboard; F12 takes it over, F11 gives it back.\n"
          "\n"
          "Nodes are found by their console sockets in $XDG_RUNTIME_DIR, or else in\n"
          "/tmp/jambkit-<uid>: run it as the user the BBS runs its doors as.\n"
          "Exit status 0; 1 when the directory or the node cannot be reached.\n",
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
