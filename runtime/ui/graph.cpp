/*
 * Replaces the whole chart in one call, so the front end hears of one change, not four.
 */
#include "runtime/ui/graph.hpp"

namespace rt::ui {

void graph::set_graph(graph_type type, std::string title, std::string value_title,
                      std::vector<graph_point> points) {
    type_ = type;
    title_ = std::move(title);
    value_title_ = std::move(value_title);
    points_ = std::move(points);
    changed();
}

}  // namespace rt::ui
