/*
 * web.h - jambkit-console --web: every node's console in a browser.  The
 * list of nodes at /, each node's screen at /node/N, the keys typed there
 * sent to the door as the sysop's.  Every request must carry the token.
 */
#ifndef JAMBKIT_CONSOLE_WEB_H
#define JAMBKIT_CONSOLE_WEB_H

#include <string>

namespace console {

// Where to listen, from [ADDRESS:]PORT (127.0.0.1 unless given); false
// when it is not one.
bool parse_listen_address(const std::string &text, std::string *address, unsigned *port);

// Serves until stopped; token_file "" makes a token and prints it.  The
// program's exit status.
int serve_web(const std::string &where, const std::string &token_file);

// The page's files: the body and content type of a path, or nullptr.
const char *web_asset(const std::string &path, const char **type);

}  // namespace console

#endif
