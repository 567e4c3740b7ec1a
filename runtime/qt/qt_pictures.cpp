// Pictures drawn for the designs' picture names, so that a toolbar, a date
// button or a window icon shows a picture whether or not the installation
// ships picture files. Each is drawn on a 48 x 48 grid and scaled.
#include "runtime/qt/qt_pictures.hpp"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace rt::qt {

namespace {

using draw_fn = std::function<void(QPainter&)>;

// Shared by the drawings below: ink for outlines, paper for sheets and grids, the others for signs
// and arrows.
const QColor ink(60, 60, 60);
const QColor paper(250, 250, 250);
const QColor green(46, 150, 70);
const QColor red(210, 50, 45);
const QColor blue(40, 110, 190);
const QColor yellow(240, 190, 60);

// The ruled lines start 8 below the top and stop short of the bottom edge. The default sheet runs
// from y 5 to 42, so its lines fall at 13, 19, 25, 31 and 37, each from x 14 to 32.
void sheet(QPainter& p, QRectF r = QRectF(9, 5, 28, 37)) {
    p.setPen(QPen(ink, 2));
    p.setBrush(paper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 2));
    for (qreal y = r.top() + 8; y < r.bottom() - 4; y += 6)
        p.drawLine(QPointF(r.left() + 5, y), QPointF(r.right() - 5, y));
}

void disc(QPainter& p, QPointF c, qreal r, const QColor& fill) {
    p.setPen(QPen(fill.darker(130), 2));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// The handle is drawn first, so that the glass covers the end where they meet. It starts on the
// rim, since 0.7 of the radius both across and down is about one radius away from the centre.
void lens(QPainter& p, QPointF c, qreal r) {
    p.setPen(QPen(QColor(90, 70, 50), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
    p.setPen(QPen(ink, 3));
    p.setBrush(QColor(200, 230, 250));
    p.drawEllipse(c, r, r);
}

// The line for the head runs backwards, from the tip to the tail. Both barbs therefore start at
// the tip, are cut to 9 units and turned 35 degrees to either side of the shaft, whatever its
// direction.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l, b = l;
    a.setLength(9);
    b.setLength(9);
    a.setAngle(l.angle() + 35);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// The notch between x 14 and 34 dips to y 34. Callers draw the tray first, then an arrow along x
// 24 that begins or ends at y 27, just above the dip.
void tray(QPainter& p) {
    QPainterPath t;
    t.moveTo(5, 28);
    t.lineTo(14, 28);
    t.lineTo(18, 34);
    t.lineTo(30, 34);
    t.lineTo(34, 28);
    t.lineTo(43, 28);
    t.lineTo(43, 43);
    t.lineTo(5, 43);
    t.closeSubpath();
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(215, 215, 225));
    p.drawPath(t);
}

// The head fill leaves the frame free and ends on the first row line: with a height of 36 and 5
// rows a row is 7.2, and the fill runs from 1 to 7.2 below the top. Both loops start at 1 because
// the frame already draws the outer edges. Columns and rows must be at least 1.
void grid(QPainter& p, QRectF r, int columns, int rows, const QColor& head) {
    p.setPen(QPen(ink, 2));
    p.setBrush(paper);
    p.drawRect(r);
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() / rows - 1), head);
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    for (int c = 1; c < columns; ++c) {
        qreal x = r.left() + r.width() * c / columns;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int i = 1; i < rows; ++i) {
        qreal y = r.top() + r.height() * i / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

using drawing_table = std::map<std::string, draw_fn>;

// The record buttons: add, modify, delete, query.
drawing_table record_drawings() {
    // Keys are written as stem_of gives them: lower case, without extension and without the digit
    // for the look. A key in any other form would not be found.
    return {
        {"add",
         [](QPainter& p) {
             sheet(p);
             disc(p, {33, 33}, 12, green);
             p.setPen(QPen(Qt::white, 4));
             p.drawLine(QPointF(33, 26), QPointF(33, 40));
             p.drawLine(QPointF(26, 33), QPointF(40, 33));
         }},
        {"modify",
         [](QPainter& p) {
             sheet(p);
             p.setPen(QPen(QColor(150, 90, 30), 2));
             p.setBrush(yellow);
             QPolygonF pencil({{40, 12}, {46, 18}, {24, 40}, {16, 42}, {18, 34}});
             p.drawPolygon(pencil);
             p.setBrush(QColor(240, 150, 150));
             // The rubber covers the upper end of the pencil, so it has to come after it.
             p.drawPolygon(QPolygonF({{40, 12}, {46, 18}, {43, 21}, {37, 15}}));
         }},
        {"delete",
         [](QPainter& p) {
             disc(p, {24, 24}, 18, red);
             p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(16, 16), QPointF(32, 32));
             p.drawLine(QPointF(32, 16), QPointF(16, 32));
         }},
        {"query",
         [](QPainter& p) {
             lens(p, {20, 20}, 13);
         }},
    };
}

// The grid's tools: open, export, sort, columns, font, zoom, row height, graph.
drawing_table grid_drawings() {
    return {
        {"files",
         [](QPainter& p) {
             p.setPen(QPen(QColor(170, 120, 20), 2));
             // The back of the folder is the darker part; the front flap is painted over it.
             p.setBrush(yellow.darker(110));
             p.drawPolygon(QPolygonF({{4, 12}, {18, 12}, {22, 16}, {44, 16}, {44, 40}, {4, 40}}));
             p.setBrush(yellow);
             p.drawPolygon(QPolygonF({{4, 40}, {9, 21}, {47, 21}, {44, 40}}));
         }},
        {"out",
         [](QPainter& p) {
             grid(p, QRectF(4, 6, 30, 36), 3, 5, QColor(180, 225, 180));
             arrow(p, {24, 30}, {45, 30}, green);
         }},
        {"sort",
         [](QPainter& p) {
             p.setPen(QPen(blue, 5, Qt::SolidLine, Qt::RoundCap));
             // Each bar is 6 units shorter than the one above: the right ends lie at 30, 24, 18
             // and 12.
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(6, 10 + i * 10), QPointF(30 - i * 6, 10 + i * 10));
             arrow(p, {39, 7}, {39, 42}, ink);
         }},
        {"column",
         [](QPainter& p) {
             grid(p, QRectF(4, 8, 40, 32), 3, 4, QColor(200, 215, 240));
             // The three columns are 13.3 units wide, so the middle one lies between about 17.3
             // and 30.7. A nearly opaque white pales it, and the dashed frame marks it.
             p.fillRect(QRectF(18, 9, 12, 30), QColor(255, 255, 255, 200));
             p.setPen(QPen(blue, 2, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(17.5, 8, 13, 32));
         }},
        {"font",
         [](QPainter& p) {
             QFont f("Noto Serif CJK SC");
             // A size in pixels follows the 48-unit grid and the painter's scale; a size in points
             // would also depend on the screen's resolution.
             f.setPixelSize(36);
             f.setBold(true);
             p.setFont(f);
             p.setPen(ink);
             p.drawText(QRectF(0, 0, 48, 40), Qt::AlignCenter, "A");
             p.fillRect(QRectF(8, 40, 32, 5), red);
         }},
        {"zoom",
         [](QPainter& p) {
             lens(p, {20, 20}, 13);
             p.setPen(QPen(ink, 3));
             p.drawLine(QPointF(13, 20), QPointF(27, 20));
             p.drawLine(QPointF(20, 13), QPointF(20, 27));
         }},
        {"rowheight",
         [](QPainter& p) {
             p.setPen(QPen(ink, 3));
             for (int y : {8, 20, 32, 44}) p.drawLine(QPointF(20, y), QPointF(45, y));
             // Both arrows start at the middle, y 24, and together look like one with two heads.
             arrow(p, {9, 24}, {9, 5}, blue);
             arrow(p, {9, 24}, {9, 43}, blue);
         }},
        {"graph",
         [](QPainter& p) {
             p.setPen(QPen(ink, 2));
             p.drawLine(QPointF(5, 4), QPointF(5, 43));
             p.drawLine(QPointF(5, 43), QPointF(45, 43));
             const QColor bars[] = {blue, green, red};
             const int heights[] = {20, 32, 14};
             for (int i = 0; i < 3; ++i) {
                 p.setPen(QPen(bars[i].darker(130), 1.5));
                 p.setBrush(bars[i]);
                 // The top is 42 less the height, so the bars stand on one line just above the
                 // axis: heights 20, 32 and 14 give tops at 22, 10 and 28.
                 p.drawRect(QRectF(10 + i * 12, 42 - heights[i], 9, heights[i]));
             }
         }},
    };
}

// Where things go: the drop-down arrow, the trays of what is taken in and
// sent out, FTP.
drawing_table arrow_drawings() {
    return {
        {"down",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             p.drawPolygon(QPolygonF({{12, 18}, {36, 18}, {24, 32}}));
         }},
        {"dr",
         [](QPainter& p) {
             tray(p);
             arrow(p, {24, 3}, {24, 27}, green);
         }},
        {"inbox",
         [](QPainter& p) {
             tray(p);
             arrow(p, {24, 3}, {24, 27}, blue);
         }},
        {"outbox",
         [](QPainter& p) {
             tray(p);
             arrow(p, {24, 27}, {24, 3}, green);
         }},
        {"ftp",
         [](QPainter& p) {
             disc(p, {21, 24}, 17, QColor(120, 180, 230));
             p.setPen(QPen(Qt::white, 2));
             p.setBrush(Qt::NoBrush);
             // A narrow ellipse and a level line over the disc make the meridians and the equator
             // of a globe.
             p.drawEllipse(QPointF(21, 24), 7, 17);
             p.drawLine(QPointF(4, 24), QPointF(38, 24));
             arrow(p, {41, 44}, {41, 22}, green);
         }},
    };
}

// A window's picture and the program's icon.
drawing_table window_drawings() {
    return {
        {"pic01",
         [](QPainter& p) {
             sheet(p, QRectF(6, 4, 30, 40));
             grid(p, QRectF(18, 20, 26, 22), 2, 3, QColor(200, 215, 240));
         }},
        {"appicon!",
         [](QPainter& p) {
             // A shirt on its hanger: the clothing chain's program.
             p.setPen(QPen(ink, 2));
             // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. Three
             // quarters of a circle leave the lower right of the hook open.
             p.drawArc(QRectF(20, 2, 8, 8), 0, 270 * 16);
             p.setPen(QPen(QColor(30, 80, 150), 2));
             p.setBrush(QColor(70, 140, 210));
             p.drawPolygon(QPolygonF({{14, 12},
                                      {20, 10},
                                      {24, 14},
                                      {28, 10},
                                      {34, 12},
                                      {45, 20},
                                      {40, 27},
                                      {35, 23},
                                      {35, 44},
                                      {13, 44},
                                      {13, 23},
                                      {8, 27},
                                      {3, 20}}));
         }},
    };
}

// Built at the first call and kept until the program ends, so references into it stay good. A
// merge leaves out a key that is already there: if two tables shared a name, the earlier one would
// win.
const drawing_table& drawings() {
    static const drawing_table d = [] {
        drawing_table all;
        all.merge(record_drawings());
        all.merge(grid_drawings());
        all.merge(arrow_drawings());
        all.merge(window_drawings());
        return all;
    }();
    return d;
}

// "add1.gif" is "add" in its normal look, "add4.gif" greyed; other names
// stand as they are ("down.gif", "pic01.gif", "AppIcon!").
std::pair<std::string, bool> stem_of(const std::string& name) {
    // Lowered through QString, so that letters beyond ASCII in a UTF-8 name change case too.
    std::string stem = QString::fromUtf8(name.data(), qsizetype(name.size())).toLower().toStdString();
    if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
    // The whole stem is tried before a digit is cut off, so a drawing whose own name ends in 1,
    // such as "pic01", is found as it stands.
    if (drawings().count(stem)) return {stem, false};
    // The digit counts as a look only when the rest names a drawing: "add4.gif" gives "add" and
    // grey, while an unknown "foo4.gif" stays "foo4" and is not greyed.
    if (!stem.empty() && (stem.back() == '1' || stem.back() == '4') &&
        drawings().count(stem.substr(0, stem.size() - 1)))
        return {stem.substr(0, stem.size() - 1), stem.back() == '4'};
    return {stem, false};
}

QImage greyed(QImage img) {
    // The loop below reads 32-bit pixels whose colours are not multiplied by their alpha, so the
    // format must be settled first.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Greys are squeezed into the lighter half: black becomes 128, ink (60) becomes 158,
            // white 255. Alpha falls to three fifths, 255 to 153, and clear pixels stay clear.
            int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 3 / 5);
        }
    }
    return img;
}

QImage drawn(const std::string& stem, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawings keep to their 48-unit grid at any size; at 32 pixels one unit is two thirds of a
    // pixel.
    p.scale(size / 48.0, size / 48.0);
    auto it = drawings().find(stem);
    if (it != drawings().end()) {
        it->second(p);
    } else {
        // A picture the program does not know: a plain framed landscape.
        p.setPen(QPen(ink, 2));
        p.setBrush(QColor(225, 235, 245));
        p.drawRect(QRectF(5, 8, 38, 32));
        p.setBrush(QColor(120, 170, 110));
        p.drawPolygon(QPolygonF({{6, 39}, {20, 22}, {30, 33}, {35, 28}, {42, 39}}));
    }
    return img;
}

}  // namespace

// Looks at the drawings alone, not at picture files. "add4.gif" counts as drawn, since stem_of
// finds "add" for it.
bool drawn_picture(const std::string& name) {
    return drawings().count(stem_of(name).first) > 0;
}

QPixmap picture_of(const QString& folder, const std::string& name, int size) {
    if (name.empty()) return {};
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // First the file as named, then a PNG with the same base name: "ftp.ico" also finds "ftp.png".
    for (const QString& file : {n, QFileInfo(n).completeBaseName() + ".png"}) {
        QString path = QDir(folder).filePath(file);
        if (!folder.isEmpty() && QFileInfo::exists(path)) {
            QPixmap pm(path);
            // A file that cannot be read as a picture does not end the search. One that can is
            // returned in its own size, without regard to the size asked for.
            if (!pm.isNull()) return pm;
        }
    }
    // From here a picture always results, at worst the plain landscape. Greying applies to drawn
    // pictures only; a file is shown as it is.
    auto [stem, grey] = stem_of(name);
    QImage img = drawn(stem, size);
    return QPixmap::fromImage(grey ? greyed(img) : img);
}

}  // namespace rt::qt
