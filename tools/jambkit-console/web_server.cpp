/*
 * web_server.cpp - the web console's server: HTTP and WebSockets on one
 * thread, and the node connections polled on the same thread.
 *
 * Nothing here ever waits on a browser.  Every door connection is read as
 * soon as it has bytes; what a browser has not taken yet is kept only as
 * the state of its screen or list (web_view.h), so a browser that stops
 * reading never backs up into a door.  The list follows each node through
 * one watching connection, which costs an idle door nothing.
 */
#include "web.h"

#include <signal.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "connection.h"
#include "nodes.h"
#include "platform/node_dirs.h"
#include "web_token.h"
#include "web_view.h"

namespace console {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// How often the list looks for nodes that started since.
constexpr int RESCAN_MS = 1000;
// Requests are small: a page, a file or a socket upgrade.
constexpr size_t REQUEST_LIMIT = 8192;
// Largest message a page sends (a burst of keys).
constexpr size_t BROWSER_MESSAGE_LIMIT = 4096;

class ListSocket;

struct Server {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer rescan{io};
    std::string token;
    NodeList list;
    std::map<std::string, std::shared_ptr<class NodeWatch>> watches;  // by socket path
    std::set<std::shared_ptr<ListSocket>> lists;
    void list_changed();
};

// Waits for a door connection's bytes without blocking the thread.
class DoorLink {
public:
    DoorLink(asio::io_context &io, Connection &connection)
        : descriptor_(io, dup(connection.fd()))
    {
    }
    template <class Handler> void when_readable(Handler handler)
    {
        descriptor_.async_wait(asio::posix::stream_descriptor::wait_read,
                               [handler](const boost::system::error_code &error) { handler(!error); });
    }
    void close() { descriptor_.close(); }

private:
    asio::posix::stream_descriptor descriptor_;
};

// The board a node's console socket belongs to: the hash that names its
// game directory's socket group, or "" for a socket outside any group.
std::string socket_board(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return std::string();
    const size_t start = path.rfind('/', slash - 1);
    const std::string group = path.substr(start == std::string::npos ? 0 : start + 1,
                                          slash - (start == std::string::npos ? 0 : start + 1));
    const std::string prefix = plat::NODE_GROUP_PREFIX;
    return group.compare(0, prefix.size(), prefix) == 0 ? group.substr(prefix.size()) : std::string();
}

// The console socket of node on board ("" any one board, as the terminal
// viewer picks it).
bool board_node_socket(unsigned node, const std::string &board, std::string *path, std::string *why)
{
    if (board.empty())
        return find_node_socket(node, path, why);
    std::vector<NodeSocket> sockets;
    if (!find_node_sockets(&sockets, why))
        return false;
    for (const NodeSocket &socket : sockets)
        if (socket.node == node && socket_board(socket.path) == board) {
            *path = socket.path;
            return true;
        }
    *why = "no session serves that node";
    return false;
}

// One node followed for the list: its details and its pages.
class NodeWatch : public std::enable_shared_from_this<NodeWatch> {
public:
    NodeWatch(Server &server, const NodeSocket &socket)
        : server_(server), node_(socket.node), path_(socket.path),
          place_{socket_board(socket.path), socket.game_dir}
    {
    }
    bool open(const std::string &path)
    {
        std::string why;
        if (!door_.open(path, wk::MODE_WATCH, &why))
            return false;
        link_ = std::make_unique<DoorLink>(server_.io, door_);
        return true;
    }
    void start()
    {
        auto self = shared_from_this();
        link_->when_readable([self](bool fine) { self->readable(fine); });
    }
    void stop() { link_->close(); }

private:
    void readable(bool fine)
    {
        if (!fine)
            return;  // stopped
        const Connection::Result state = door_.receive();
        wk::ConsoleFrame frame;
        Connection::Result got = Connection::NONE;
        bool gone = state == Connection::CLOSED;
        while (!gone && (got = door_.next(&frame)) == Connection::FRAME) {
            wk::ConsoleInfo info;
            std::string caller, reason;
            if (frame.type == wk::FRAME_INFO && wk::decode_info(frame.payload, &info))
                server_.list.set(node_, info, place_);
            else if (frame.type == wk::FRAME_PAGE && wk::decode_page(frame.payload, &caller, &reason))
                server_.list.page(node_, caller, reason);
            else if (frame.type == wk::FRAME_END)
                gone = true;
        }
        gone = gone || got == Connection::BAD;
        if (gone) {
            server_.list.remove(node_, place_.board);
            server_.watches.erase(path_);  // last reference but this call's
        } else {
            start();
        }
        server_.list_changed();
    }

    Server &server_;
    unsigned node_;
    std::string path_;
    NodePlace place_;
    Connection door_;
    std::unique_ptr<DoorLink> link_;
};

// A browser socket that is sent one message at a time: the newest state
// when the last message has gone.
template <class Derived> class BrowserSocket : public std::enable_shared_from_this<Derived> {
public:
    explicit BrowserSocket(tcp::socket socket) : ws_(std::move(socket))
    {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(BROWSER_MESSAGE_LIMIT);
    }

    void accept(http::request<http::string_body> request)
    {
        auto self = this->shared_from_this();
        ws_.async_accept(request, [self](const beast::error_code &error) {
            if (error)
                return self->closed();
            self->opened();
            self->read();
            self->flush();
        });
    }

    // Sends what changed unless a message is still on its way.
    void flush()
    {
        if (writing_ || closed_)
            return;
        outgoing_ = static_cast<Derived *>(this)->next_message();
        if (outgoing_.empty())
            return;
        writing_ = true;
        ws_.text(true);
        auto self = this->shared_from_this();
        ws_.async_write(asio::buffer(outgoing_),
                        [self](const beast::error_code &error, size_t) {
                            self->writing_ = false;
                            if (error)
                                return self->closed();
                            self->flush();
                        });
    }

    // What the kinds of socket add: the socket opened, a message came,
    // the socket has gone.
    virtual void opened() {}
    virtual void message(const std::string &) {}
    virtual void gone() {}

    void closed()
    {
        if (closed_)
            return;
        closed_ = true;
        gone();
    }

protected:
    websocket::stream<beast::tcp_stream> ws_;

private:
    void read()
    {
        auto self = this->shared_from_this();
        ws_.async_read(in_, [self](const beast::error_code &error, size_t) {
            if (error)
                return self->closed();
            self->message(beast::buffers_to_string(self->in_.data()));
            self->in_.consume(self->in_.size());
            self->read();
        });
    }

    beast::flat_buffer in_;
    std::string outgoing_;
    bool writing_ = false;
    bool closed_ = false;
};

// The node list's live feed.
class ListSocket : public BrowserSocket<ListSocket> {
public:
    ListSocket(tcp::socket socket, Server &server) : BrowserSocket(std::move(socket)), server_(server) {}
    std::string next_message() { return server_.list.take_message(&seen_); }
    void opened() override { server_.lists.insert(shared_from_this()); }
    void gone() override { server_.lists.erase(shared_from_this()); }

private:
    Server &server_;
    uint64_t seen_ = 0;
};

void Server::list_changed()
{
    for (const auto &list : lists)
        list->flush();
}

// One node's screen in a browser, attached to the node as a viewer of its
// own (so the door's rule of the first typist holds between browsers).
class ScreenSocket : public BrowserSocket<ScreenSocket> {
public:
    ScreenSocket(tcp::socket socket, Server &server, std::string path)
        : BrowserSocket(std::move(socket)), server_(server), path_(std::move(path))
    {
        // Other viewers are told who types: this browser, by its address.
        beast::error_code error;
        const tcp::endpoint peer = ws_.next_layer().socket().remote_endpoint(error);
        // (The door shows 16 characters of it, and the console's number.)
        name_ = "web " + (error ? std::string("page") : peer.address().to_string());
    }
    std::string next_message() { return screen_.take_message(); }

    void opened() override
    {
        std::string why;
        if (!door_.open(path_, wk::MODE_VIEW, &why, name_)) {
            screen_.lost();
            return;
        }
        link_ = std::make_unique<DoorLink>(server_.io, door_);
        wait_door();
    }

    void wait_door()
    {
        auto self = shared_from_this();
        link_->when_readable([self](bool fine) {
            if (fine)
                self->door_readable();
        });
    }

    void door_readable()
    {
        const Connection::Result state = door_.receive();
        wk::ConsoleFrame frame;
        Connection::Result got = Connection::NONE;
        bool fine = true;
        while (fine && (got = door_.next(&frame)) == Connection::FRAME)
            fine = screen_.apply(frame);
        if (!fine || got == Connection::BAD)
            screen_.lost(true);
        else if (state == Connection::CLOSED || screen_.ended())
            screen_.lost();
        else
            wait_door();
        flush();
    }

    // "k CODE ..." (key codes of the PC keyboard), "u CHARACTER ..."
    // (Unicode code points typed, sent as their code page 437 bytes), "t"
    // (take the keyboard) or "r" (give it up).
    void message(const std::string &text) override
    {
        if (!link_)
            return;
        if (text == "t") {
            door_.send(wk::FRAME_TAKE);
        } else if (text == "r") {
            door_.send(wk::FRAME_RELEASE);
        } else if (text.compare(0, 2, "k ") == 0 || text.compare(0, 2, "u ") == 0) {
            const bool characters = text[0] == 'u';
            std::istringstream codes(text.substr(2));
            std::string keys;
            unsigned long code;
            while (codes >> code && keys.size() < wk::MAX_KEYS_PER_FRAME * 2) {
                const unsigned long key = characters ? key_for_character(static_cast<uint32_t>(code)) : code;
                if (key != 0 && key <= 0xFFFF)
                    wk::put_u16(keys, static_cast<uint16_t>(key));
            }
            if (!keys.empty())
                door_.send(wk::FRAME_KEYS, keys);
        }
    }

    void gone() override
    {
        if (link_)
            link_->close();
        door_.close();
    }

private:
    Server &server_;
    std::string path_;
    std::string name_;
    Connection door_;
    std::unique_ptr<DoorLink> link_;
    WebScreen screen_;
};

// One HTTP connection: pages, files and socket upgrades, token checked
// first.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, Server &server) : stream_(std::move(socket)), server_(server) {}

    void read()
    {
        parser_.emplace();
        parser_->header_limit(REQUEST_LIMIT);
        parser_->body_limit(REQUEST_LIMIT);
        stream_.expires_after(std::chrono::seconds(30));
        auto self = shared_from_this();
        http::async_read(stream_, buffer_, *parser_,
                         [self](const beast::error_code &error, size_t) {
                             if (!error)
                                 self->handle(self->parser_->release());
                         });
    }

private:
    void handle(http::request<http::string_body> request)
    {
        const std::string target(request.target());
        const std::string path = target_path(target);
        const std::string given = presented_token(target, std::string(request[http::field::cookie]));
        if (!same_token(server_.token, given))
            return refuse(request, http::status::forbidden);
        if (request.method() != http::verb::get)
            return refuse(request, http::status::method_not_allowed);
        if (websocket::is_upgrade(request))
            return upgrade(std::move(request), path);
        const char *type = nullptr;
        const char *body = web_asset(path, &type);
        unsigned node;
        if (!body && path.compare(0, 6, "/node/") == 0 && parse_node(path.substr(6), &node))
            body = web_asset("/node", &type);
        if (!body)
            return refuse(request, http::status::not_found);
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.set(http::field::content_type, type);
        response.set(http::field::cache_control, "no-store");
        response.set(http::field::set_cookie, std::string(TOKEN_COOKIE) + "=" + server_.token +
                                                  "; Path=/; HttpOnly; SameSite=Strict");
        response.keep_alive(request.keep_alive());
        response.body() = body;
        send(std::move(response));
    }

    void upgrade(http::request<http::string_body> request, const std::string &path)
    {
        unsigned node;
        std::string socket_path, why;
        if (path == "/live") {
            std::make_shared<ListSocket>(stream_.release_socket(), server_)->accept(std::move(request));
        } else if (path.compare(0, 11, "/live/node/") == 0 && parse_node(path.substr(11), &node) &&
                   board_node_socket(node, query_value(std::string(request.target()), "board"),
                                     &socket_path, &why)) {
            std::make_shared<ScreenSocket>(stream_.release_socket(), server_, socket_path)
                ->accept(std::move(request));
        } else {
            refuse(request, http::status::not_found);
        }
    }

    // A status and nothing else: no body, the connection closed.
    void refuse(const http::request<http::string_body> &request, http::status status)
    {
        http::response<http::string_body> response{status, request.version()};
        response.keep_alive(false);
        response.content_length(0);
        send(std::move(response));
    }

    void send(http::response<http::string_body> response)
    {
        auto held = std::make_shared<http::response<http::string_body>>(std::move(response));
        auto self = shared_from_this();
        http::async_write(stream_, *held, [self, held](const beast::error_code &error, size_t) {
            if (error || held->need_eof()) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->read();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    boost::optional<http::request_parser<http::string_body>> parser_;
    Server &server_;
};

void accept_next(Server &server)
{
    server.acceptor.async_accept([&server](const beast::error_code &error, tcp::socket socket) {
        if (!error)
            std::make_shared<HttpSession>(std::move(socket), server)->read();
        accept_next(server);
    });
}

// Follows nodes that started since the last look.
void rescan(Server &server)
{
    std::vector<NodeSocket> sockets;
    std::string why;
    if (find_node_sockets(&sockets, &why)) {
        for (const NodeSocket &socket : sockets) {
            if (server.watches.count(socket.path))
                continue;
            auto watch = std::make_shared<NodeWatch>(server, socket);
            if (!watch->open(socket.path))
                continue;  // a socket left by a session that is gone
            server.watches[socket.path] = watch;
            watch->start();
        }
    }
    server.rescan.expires_after(std::chrono::milliseconds(RESCAN_MS));
    server.rescan.async_wait([&server](const beast::error_code &error) {
        if (!error)
            rescan(server);
    });
}

bool take_token(const std::string &token_file, std::string *token)
{
    std::string why;
    const bool got = token_file.empty() ? new_token(token, &why)
                                        : read_token_file(token_file, token, &why);
    if (!got)
        fprintf(stderr, "jambkit-console: %s\n", why.c_str());
    return got;
}

}  // namespace

bool parse_listen_address(const std::string &text, std::string *address, unsigned *port)
{
    const size_t colon = text.rfind(':');
    *address = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
    const std::string digits = colon == std::string::npos ? text : text.substr(colon + 1);
    if (address->size() > 2 && address->front() == '[' && address->back() == ']')
        *address = address->substr(1, address->size() - 2);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *port = static_cast<unsigned>(std::stoul(digits));
    boost::system::error_code error;
    asio::ip::make_address(*address, error);
    return *port <= 65535 && !error;
}

int serve_web(const std::string &where, const std::string &token_file)
{
    std::string address;
    unsigned port;
    if (!parse_listen_address(where, &address, &port)) {
        fprintf(stderr, "jambkit-console: %s is not [ADDRESS:]PORT\n", where.c_str());
        return 1;
    }
    Server server;
    if (!take_token(token_file, &server.token))
        return 1;
    signal(SIGPIPE, SIG_IGN);
    beast::error_code error;
    const tcp::endpoint endpoint(asio::ip::make_address(address), static_cast<unsigned short>(port));
    server.acceptor.open(endpoint.protocol(), error);
    if (!error)
        server.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        server.acceptor.bind(endpoint, error);
    if (!error)
        server.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        fprintf(stderr, "jambkit-console: cannot listen on %s: %s\n", where.c_str(),
                error.message().c_str());
        return 1;
    }
    const tcp::endpoint bound = server.acceptor.local_endpoint();
    std::string host = bound.address().to_string();
    if (bound.address().is_v6())
        host = "[" + host + "]";
    const std::string url = "http://" + host + ":" + std::to_string(bound.port()) + "/";
    if (token_file.empty())
        printf("jambkit-console: the nodes' consoles are at %s?token=%s\n", url.c_str(),
               server.token.c_str());
    else
        printf("jambkit-console: the nodes' consoles are at %s?token= followed by the token in %s\n",
               url.c_str(), token_file.c_str());
    fflush(stdout);
    asio::signal_set stop(server.io, SIGINT, SIGTERM);
    stop.async_wait([&server](const beast::error_code &, int) { server.io.stop(); });
    accept_next(server);
    rescan(server);
    server.io.run();
    return 0;
}

}  // namespace console
