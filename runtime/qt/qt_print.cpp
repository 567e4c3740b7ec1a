// Print layouts on paper or into a PDF file. Window units become printer
// pixels by the same ratio as on screen at 96 dpi: 384 units to the inch.
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

long qt_print_sink::begin_job(const std::string& name) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(qs(name));
    if (!pdf_path.empty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(qs(pdf_path));
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        printer_.reset();
        return -1;
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        printer_.reset();
        return -1;
    }
    first_page_ = true;
    return 1;
}

void qt_print_sink::page(const rt::dw::print_page& p) {
    if (!painter_) return;
    if (!first_page_) printer_->newPage();
    first_page_ = false;
    double scale = printer_->resolution() / 384.0;
    auto at = [scale](int units) { return int(units * scale); };
    QFont f = QApplication::font();
    f.setPointSize(9);
    painter_->setFont(f);
    for (const auto& item : p.items) {
        if (item.kind == rt::dw::print_item::line) {
            painter_->drawLine(at(item.x), at(item.y), at(item.x + item.width), at(item.y + item.height));
        } else {
            QRect r(at(item.x), at(item.y), std::max(1, at(item.width)),
                    std::max(1, at(std::max(item.height, 60))));
            painter_->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, qs(item.content));
        }
    }
}

long qt_print_sink::end_job() {
    if (!painter_) return -1;
    bool ok = painter_->end();
    painter_.reset();
    printer_.reset();
    return ok ? 1 : -1;
}

}  // namespace rt::qt
