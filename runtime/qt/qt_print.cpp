// Print layouts on paper or into a PDF file. Window units become printer
// pixels by the same ratio as on screen at 96 dpi: 384 units to the inch; a
// page wider than the paper is drawn to the paper's width.
//
// One print (the jobs that one event of the user makes, such as a layout
// printed in batches) goes into one document: the jobs follow each other on
// new pages, and the document ends when the event has been handled. A print
// into a PDF file set by the program that finds the file already written in
// this run goes into a numbered file beside it ("x-2.pdf"), so nothing the
// user printed is overwritten. Without a printer the user names a PDF file.
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/app.hpp"

namespace rt::qt {

namespace {

bool has_printer() {
    return !QPrinterInfo::defaultPrinter().isNull();
}

}  // namespace

qt_print_sink::~qt_print_sink() {
    finish();
}

void qt_print_sink::set_file(std::string pdf_path) {
    finish();
    pdf_path_ = std::move(pdf_path);
    uses_.clear();
}

QString qt_print_sink::numbered(const std::string& path) {
    int n = ++uses_[path];
    QString p = qs(path);
    if (n == 1) return p;
    QFileInfo f(p);
    return f.dir().filePath(f.completeBaseName() + "-" + QString::number(n) + "." + f.suffix());
}

// The user names the PDF file a print goes into: false when cancelled.
bool qt_print_sink::ask_pdf_file() {
    std::string path, file;
    if (rt::ui::get_file_save_name("打印到PDF文件", path, file, "pdf", "PDF文件 (*.pdf),*.pdf") != 1)
        return false;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(qs(path));
    return true;
}

int qt_print_sink::choose(const std::string& job_name) {
    if (!pdf_path_.empty()) return 1;
    finish();
    if (!has_printer()) {
        if (!ask_pdf_file()) return 0;
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(qs(job_name));
        QWidget* parent = rt::ui::active_window() ? d_.widget_of(rt::ui::active_window()) : nullptr;
        user_wait wait;
        nested_loop over(d_, parent);
        QPrintDialog dialog(printer_.get(), parent);
        dialog.setWindowTitle(QString::fromUtf8("打印"));
        if (dialog.exec() != QDialog::Accepted) {
            printer_.reset();
            return 0;
        }
    }
    chosen_ = true;
    finish_later();
    return 1;
}

long qt_print_sink::begin_job(const std::string& name) {
    // A further job of the same print: on the next page of its document.
    if (painter_ && painter_->isActive()) return 1;
    if (!chosen_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!pdf_path_.empty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(numbered(pdf_path_));
        } else if (!has_printer() && !ask_pdf_file()) {
            // No file named: the user called the print off, nothing failed.
            printer_.reset();
            return 0;
        }
    }
    printer_->setDocName(qs(name));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        printer_.reset();
        chosen_ = false;
        return -1;
    }
    first_page_ = true;
    finish_later();
    return 1;
}

void qt_print_sink::page(const rt::dw::print_page& p) {
    if (!painter_) return;
    if (!first_page_) printer_->newPage();
    first_page_ = false;
    double scale = printer_->resolution() / 384.0;
    auto at = [scale](int units) { return int(units * scale); };
    // A page wider than the paper is drawn smaller, every column on it.
    int width = 0;
    for (const auto& item : p.items) width = std::max({width, item.x + item.width, item.x});
    painter_->save();
    const int paper = printer_->pageLayout().paintRectPixels(printer_->resolution()).width();
    if (at(width) > paper && paper > 0) {
        const double fit = double(paper) / at(width);
        painter_->scale(fit, fit);
    }
    for (const auto& item : p.items) {
        if (item.kind == rt::dw::print_item::line) {
            painter_->setPen(QPen(Qt::black, std::max(1, at(4))));
            painter_->drawLine(at(item.x), at(item.y), at(item.x + item.width), at(item.y + item.height));
            continue;
        }
        painter_->setFont(qt_font(item.font));
        // A box lower than its text (a 20-point title) grows to hold it.
        int height = std::max({at(item.height), at(60), painter_->fontMetrics().height()});
        QRect r(at(item.x), at(item.y), std::max(1, at(item.width)), height);
        Qt::Alignment a = item.align == rt::dw::text_align::right    ? Qt::AlignRight
                          : item.align == rt::dw::text_align::center ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
        painter_->drawText(r, a | Qt::AlignVCenter | Qt::TextDontClip, qs(item.content));
    }
    painter_->restore();
}

// Measured in the font as the screen draws it: 4 window units to a pixel at
// 96 dots to the inch, the ratio of the printed page.
int printed_width(const std::string& text, const rt::font_spec& font) {
    const QFontMetricsF fm(qt_font(font));
    const double dpi = fm.fontDpi() > 0 ? fm.fontDpi() : 96.0;
    return int(std::ceil(fm.horizontalAdvance(qs(text)) * 96.0 / dpi * 4));
}

long qt_print_sink::end_job() {
    return painter_ && painter_->isActive() ? 1 : -1;
}

void qt_print_sink::finish_later() {
    if (finish_posted_) return;
    finish_posted_ = true;
    QTimer::singleShot(0, &context_, [this] { finish(); });
}

void qt_print_sink::finish() {
    finish_posted_ = false;
    chosen_ = false;
    if (painter_) painter_->end();
    painter_.reset();
    printer_.reset();
}

}  // namespace rt::qt
