#pragma once
#include <QComboBox>

// The drop-down field of every window; no window makes a bare QComboBox.
//
// Qt sizes a drop-down to its longest item, so one long name in a lookup list
// would widen every window that offers it past the screen. This one asks for
// at most kWidestLength characters; a longer item is still offered in the
// open list (which Qt keeps on the screen) and is taken whole when chosen.
class ComboEdit : public QComboBox {
    Q_OBJECT
public:
    explicit ComboEdit(QWidget *parent = nullptr);

    // In widths of "X", as Qt's minimumContentsLength: about twenty Chinese
    // characters, so three columns of fields fit a 1,280-pixel screen.
    static constexpr int kWidestLength = 32;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int widest() const;
};
