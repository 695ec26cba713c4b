/*
 * line_filter.cpp - the chain of filters between the line and the queues,
 * and the choice of filters for a line.
 */
#include "comm/line_filter.h"

#include <utility>

namespace wk {
namespace {

LineFilterChooser chooser;

}  // namespace

LineFilters default_line_filters(plat::LineKind kind)
{
    (void)kind;
    return {};
}

void line_set_filter_chooser(LineFilterChooser next)
{
    chooser = std::move(next);
}

LineFilters choose_line_filters(plat::LineKind kind)
{
    // An empty std::function throws when called, so the test also covers the time before a chooser
    // is set.
    return chooser ? chooser(kind) : default_line_filters(kind);
}

void filter_input(LineFilters &filters, const unsigned char *bytes, size_t length,
                  std::string &keys, std::string &to_peer)
{
    if (filters.empty()) {
        keys.append(reinterpret_cast<const char *>(bytes), length);
        return;
    }
    std::string stage(reinterpret_cast<const char *>(bytes), length);
    // The keys of one filter become the input of the next, while to_peer goes to each filter
    // directly, so answers skip the rest of the chain. If a filter holds everything back, the
    // later ones still run, with length 0.
    for (auto &filter : filters) {
        std::string next;
        filter->input(reinterpret_cast<const unsigned char *>(stage.data()), stage.size(), next,
                      to_peer);
        stage.swap(next);
    }
    keys += stage;
}

void filter_output(LineFilters &filters, const unsigned char *bytes, size_t length,
                   std::string &wire)
{
    if (filters.empty()) {
        wire.append(reinterpret_cast<const char *>(bytes), length);
        return;
    }
    std::string stage(reinterpret_cast<const char *>(bytes), length);
    // With filters A and B, input runs A then B, so output runs B then A and A produces the wire
    // bytes.
    for (auto filter = filters.rbegin(); filter != filters.rend(); ++filter) {
        std::string next;
        (*filter)->output(reinterpret_cast<const unsigned char *>(stage.data()), stage.size(), next);
        stage.swap(next);
    }
    wire += stage;
}

}  // namespace wk
