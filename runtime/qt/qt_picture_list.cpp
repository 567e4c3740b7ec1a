// A picture list box on screen: the list widget of a list box whose entries
// carry their pictures as icons, each shown in its own size (the largest
// picture sets the room every entry gets).
#include <QtWidgets>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/picture_list_box.hpp"

namespace rt::qt {

void qt_driver::impl::sync_picture_list(rt::ui::picture_list_box& plb, QListWidget* lw) {
    std::vector<QPixmap> pixmaps;
    QSize room(0, 0);
    for (const std::string& name : plb.pictures()) {
        pixmaps.push_back(picture(name));
        room = room.expandedTo(pixmaps.back().size());
    }
    if (!room.isEmpty() && lw->iconSize() != room) lw->setIconSize(room);

    const auto& texts = plb.items().all();
    bool same = lw->count() == int(texts.size());
    for (int i = 0; same && i < lw->count(); ++i)
        same = lw->item(i)->text() == qs(texts[std::size_t(i)]) &&
               lw->item(i)->data(Qt::UserRole).toInt() == plb.item_picture_index(i + 1);
    if (!same) {
        lw->clear();
        for (int i = 0; i < int(texts.size()); ++i) {
            auto* item = new QListWidgetItem(qs(texts[std::size_t(i)]), lw);
            int p = plb.item_picture_index(i + 1);
            item->setData(Qt::UserRole, p);
            if (p >= 1 && p <= int(pixmaps.size()) && !pixmaps[std::size_t(p - 1)].isNull())
                item->setIcon(QIcon(pixmaps[std::size_t(p - 1)]));
            else if (p >= 1)
                // A picture file that is missing still tells the entries apart.
                item->setText(qs(plb.item_picture(i + 1)));
        }
    }
    lw->setCurrentRow(plb.selected_index() - 1);
}

}  // namespace rt::qt
