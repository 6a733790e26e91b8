#pragma once
// Pasting into a multi-line field every way a clerk can: the two keys, a
// middle click, the context menu's 粘贴 and a drop, with what the clipboard
// holds, including nothing at all (the desktop's state after a reboot).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include "platform/ui/memoedit.h"
#include <QTest>
#include <memory>

enum class PasteBy { CtrlV, ShiftInsert, MiddleClick, ContextMenu, Drop };
Q_DECLARE_METATYPE(PasteBy)

inline void pasteRows()
{
    QTest::addColumn<PasteBy>("how");
    QTest::newRow("Ctrl+V") << PasteBy::CtrlV;
    QTest::newRow("Shift+Insert") << PasteBy::ShiftInsert;
    QTest::newRow("middle click") << PasteBy::MiddleClick;
    QTest::newRow("context menu") << PasteBy::ContextMenu;
    QTest::newRow("drop") << PasteBy::Drop;
}

// The clipboard (and the selection, where the platform has one) holding
// text, or no data when text is null.
inline void setClipboard(const QString &text)
{
    QClipboard *board = QGuiApplication::clipboard();
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (mode == QClipboard::Selection && !board->supportsSelection())
            continue;
        auto *data = new QMimeData;
        if (!text.isNull())
            data->setText(text);
        board->setMimeData(data, mode);
    }
}

// The field focused in its shown window, the cursor at its end, then one paste.
inline void pasteInto(QPlainTextEdit *field, PasteBy how)
{
    QWidget *w = field->window();
    w->show();
    QApplication::setActiveWindow(w);
    field->setFocus(Qt::MouseFocusReason);
    field->moveCursor(QTextCursor::End);
    QWidget *view = field->viewport();
    const QPoint end = field->cursorRect().center();
    switch (how) {
    case PasteBy::CtrlV:
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteBy::ShiftInsert:
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteBy::MiddleClick:
        QTest::mouseClick(view, Qt::MiddleButton, {}, end);
        break;
    case PasteBy::ContextMenu: {
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu(end));
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste") && a->isEnabled())
                a->trigger();
        break;
    }
    case PasteBy::Drop: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QDragEnterEvent enter(end, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view, &enter);
        QDropEvent drop(QPointF(end), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view, &drop);
        break;
    }
    }
    QApplication::processEvents();
}
