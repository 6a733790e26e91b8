#pragma once
#include "platform/report/template.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class MemoEdit;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Rpt {

class Report;
class PageViewer;

// Template editor: bands and items in a tree, the selected one's properties
// beside it and a live preview of the page with the report's own data. Works
// on a copy; save() writes the file and hands the template to the report.
class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DesignerWindow(Report *report, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    const Template &tmpl() const { return m_t; }
    bool isModified() const { return m_modified; }
    PageViewer *viewer() const { return m_viewer; }
    QTreeWidget *tree() const { return m_tree; }

    // item -1 selects the band itself; band -1 the page setup.
    void select(int band, int item = -1);
    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }

    void addBand(BandType type);   // after the selected band
    void addItem(ItemType type);   // into the selected band
    void removeSelected();
    void moveSelected(int delta);  // -1 up, +1 down
    bool save();                   // asks for a file name when the report has none
    // A save failed to write and no later save succeeded: the design ended in an error.
    bool saveFailed() const { return m_saveFailed; }

    void done(int r) override;     // offers to save changes

private:
    Report *m_report;
    Report *m_work; // preview of the copy
    Template m_t;
    bool m_modified = false;
    bool m_saveFailed = false;
    bool m_loading = false;
    int m_band = -1, m_item = -1;

    QTreeWidget *m_tree;
    QStackedWidget *m_stack;
    PageViewer *m_viewer;

    // page
    QLineEdit *pName;
    QComboBox *pPaper, *pOrient, *pFont;
    QDoubleSpinBox *pW, *pH, *pLeft, *pTop, *pRight, *pBottom, *pFontSize;
    // band
    QLabel *bType;
    QDoubleSpinBox *bHeight;
    QSpinBox *bSource, *bMaster;
    QLineEdit *bMasterField, *bLinkField, *bGroup;
    QCheckBox *bBefore, *bAfter;
    // item
    QLabel *iType;
    MemoEdit *iText;
    QDoubleSpinBox *iX, *iY, *iW, *iH, *iFontSize, *iLine;
    QComboBox *iFont, *iHAlign, *iVAlign;
    QCheckBox *iBold, *iItalic, *iUnderline, *iWrap, *iShrink, *iL, *iT, *iR, *iB;
    QLineEdit *iFormat;

    QWidget *buildPagePane();
    QWidget *buildBandPane();
    QWidget *buildItemPane();
    void rebuildTree();
    void loadFields();
    void storeFields();
    void changed();
    void refreshPreview();
    void updateTitle();
    QString bandLabel(int band) const;
    QString itemLabel(const Item &it) const;
    void onTreeSelection();
};

} // namespace Rpt
