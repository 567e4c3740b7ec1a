// Charts of the graph control, drawn by Qt Charts: bars with the categories
// along the axis, or a pie with a labelled slice per category.
#include <QtCharts>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/graph.hpp"

namespace rt::qt {

// The view starts with the empty chart Qt gives it; sync_graph fills it and casts the widget back
// to QChartView, so the type made here must stay one.
QWidget* qt_driver::impl::build_graph(ui::graph&, QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void qt_driver::impl::sync_graph(ui::graph& g, QWidget* wid) {
    auto* view = static_cast<QChartView*>(wid);
    // Each sync builds a whole new chart, so no series or axis of the last state has to be taken
    // out.
    auto* chart = new QChart;
    chart->setTitle(qs(g.title()));
    chart->setTitleFont(qt_font(rt::song_9()));
    chart->legend()->setFont(qt_font(rt::song_9()));
    if (g.type() == ui::graph_type::pie) {
        auto* pie = new QPieSeries;
        for (const auto& p : g.points()) pie->append(qs(p.category), p.value);
        for (QPieSlice* s : pie->slices()) {
            // A share depends on the sum of the slices, so labels wait until every point is in:
            // values 1 and 3 give 25.0% and 75.0%.
            s->setLabel(QString("%1 %2%").arg(s->label()).arg(s->percentage() * 100, 0, 'f', 1));
            s->setLabelVisible(true);
            s->setLabelFont(qt_font(rt::song_9()));
        }
        chart->addSeries(pie);
        chart->legend()->setAlignment(Qt::AlignRight);
    } else {
        auto* set = new QBarSet(qs(g.value_title()));
        QStringList categories;
        double top = 0;
        for (const auto& p : g.points()) {
            *set << p.value;
            categories << qs(p.category);
            top = std::max(top, p.value);
        }
        auto* bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        chart->addSeries(bars);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        x->setLabelsFont(qt_font(rt::song_9()));
        chart->addAxis(x, Qt::AlignBottom);
        // Series and axis must both be in the chart before they are attached.
        bars->attachAxis(x);
        auto* y = new QValueAxis;
        // Without a value above zero the axis runs from 0 to 1, not over an empty range.
        y->setRange(0, top > 0 ? top : 1);
        y->applyNiceNumbers();
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
        chart->legend()->setVisible(false);
    }
    // Fetched before setChart replaces it, and deleted only afterwards, while the view no longer
    // uses it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;  // the view gives up the chart it showed
}

}  // namespace rt::qt
