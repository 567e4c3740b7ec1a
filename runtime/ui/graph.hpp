// Graph (`gr_`): a chart of values by category, as a bar chart or a pie. The
// script gives the points; the front end draws them.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/control.hpp"

namespace rt::ui {

enum class graph_type { bar, pie };

struct graph_point {
    std::string category;
    double value = 0;
    bool operator==(const graph_point&) const = default;
};

class graph : public control {
  public:
    using control::control;

    graph_type type() const { return type_; }
    const std::string& title() const { return title_; }
    const std::string& value_title() const { return value_title_; }
    const std::vector<graph_point>& points() const { return points_; }
    // The chart shown: its kind, title, the name of the values and the points.
    void set_graph(graph_type type, std::string title, std::string value_title,
                   std::vector<graph_point> points);

  private:
    graph_type type_ = graph_type::bar;
    std::string title_;
    std::string value_title_;
    std::vector<graph_point> points_;
};

}  // namespace rt::ui
