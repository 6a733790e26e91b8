#pragma once
// Choosing from a drop-down as a clerk does: the list opened, the item made
// current, Enter.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

// False when the list does not offer the item or does not take it.
inline bool chooseFromList(QComboBox *box, const QString &item)
{
    const int i = box->findText(item);
    if (i < 0)
        return false;
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(i, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    return !list->isVisible() && box->currentIndex() == i;
}
