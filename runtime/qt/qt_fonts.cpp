// The designs' font faces on the fonts Debian installs: a Song (Ming) face for
// 宋体 and 仿宋, a Kai face for 楷体, a sans face for 黑体 and everything else
// (MS Sans Serif, Arial, ...). Each face has a fallback, so Chinese text always
// has glyphs. Sizes are points; the character set needs no mapping (every
// face named covers GB2312).
#include <QFont>
#include <QStringList>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

namespace {

const QString sans = QStringLiteral("Noto Sans CJK SC");

bool starts(const std::string& face, const char* prefix) {
    return face.rfind(prefix, 0) == 0;
}

}  // namespace

QStringList font_families(const std::string& face) {
    if (starts(face, "宋体") || starts(face, "新宋体") || starts(face, "仿宋") || face == "SimSun" ||
        face == "NSimSun" || face == "FangSong")
        return {"AR PL UMing CN", "Noto Serif CJK SC", sans};
    if (starts(face, "楷体") || starts(face, "KaiTi")) return {"AR PL UKai CN", "Noto Serif CJK SC", sans};
    return {sans};
}

QFont qt_font(const rt::font_spec& f, int zoom) {
    QFont font = QApplication::font();
    if (!f.face.empty()) font.setFamilies(font_families(f.face));
    double points = f.size > 0 ? f.size : font.pointSizeF();
    if (points > 0) font.setPointSizeF(points * zoom / 100.0);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

}  // namespace rt::qt
