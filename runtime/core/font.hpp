// A font as the designs state it: face name, size in points, weight, style
// and character set. Windows, controls, data-window objects and print layouts
// carry it as data; the front end maps the face names to installed fonts.
#pragma once

#include <string>

namespace rt {

struct font_spec {
    std::string face;   // the design's face ("宋体"); "" for the front end's default face
    int size = 0;       // points; 0 for the default size
    bool bold = false;  // weight 700; otherwise 400
    bool italic = false;
    bool underline = false;
    int charset = 0;  // the design's character set: 134 Chinese (GB2312), 0 default

    int weight() const { return bold ? 700 : 400; }
    bool empty() const { return face.empty() && size == 0 && !bold && !italic && !underline; }
    bool operator==(const font_spec&) const = default;
};

// The font of the designs' lists, query bars and dialogs.
inline font_spec song_9() {
    return {.face = "宋体", .size = 9, .charset = 134};
}

}  // namespace rt
