#pragma once
#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class DataSet;
class TDropFM;

// An item text is a name, optionally a separator ("," or the character 4 or
// "|") and a code, optionally a backquote and an other-info part.
struct DropItemParts {
    QString name, code, other;
};
DropItemParts SplitDropItem(const QString &text);
// What the edit shows for an item: an integer other-info part dropped, the
// first "," written " | " (张三,1234 → 张三 | 1234).
QString DropItemDisplayText(const QString &text);
// An other-info part that is an integer (decimal, or "$" and hex digits).
std::optional<qint64> DropOtherInteger(const QString &other);
// The colour of a "$BBGGRR" other-info part (or of an integer page value).
std::optional<QColor> DropOtherColor(const QString &other, bool decimalToo = false);

// One item, split, case-folded and with the initials of its characters, all
// worked out once when it is added so that searching only compares. The
// parts are ranges of the text, so an item costs one allocation or two.
struct DropItem {
    QString text;
    QString folded; // the text case-folded (shares the text when nothing changes)
    int key = 0;
    // Initials of the name's characters, then the code's. A part of ASCII
    // characters only has none: containment already finds what they would.
    bool nameInitials = false, codeInitials = false;
    int nameSignatures = 0, signatureCount = 0;
    std::array<quint32, 8> firstSignatures{}; // most names need no more
    QList<quint32> moreSignatures;
    struct Ranges {
        int nameLength = 0;
        int codeStart = 0, codeLength = 0;
        int otherStart = -1; // none
    };
    Ranges parts, foldedParts;

    static DropItem make(const QString &text, int key);
    // A row that is its name alone, with an other-info part (the none row).
    static DropItem plain(const QString &name, int key, const QString &other = QString());

    QStringView nameView() const { return QStringView(text).left(parts.nameLength); }
    QStringView codeView() const { return QStringView(text).mid(parts.codeStart, parts.codeLength); }
    QStringView otherView() const;
    QString name() const { return nameView().toString(); }
    QString code() const { return codeView().toString(); }
    QString other() const { return otherView().toString(); }
    int nameLength() const { return parts.nameLength; }
    int codeLength() const { return parts.codeLength; }

    // A row matches when its name or code contains the filter (any letter
    // case), or when each filter character is an initial of the name's (or
    // code's) character at its position.
    bool matches(QStringView foldedFilter, QStringView filter) const;
    // The opening's locate: name or code begins with the text, or its first
    // character has the text (one letter) among its initials.
    bool beginsWith(QStringView foldedText, QStringView text) const;
    bool initialsMatch(QStringView filter) const;
    quint32 signature(int i) const { return i < 8 ? firstSignatures[size_t(i)] : moreSignatures[i - 8]; }
    void addSignature(quint32 s);

private:
    QStringView foldedName() const { return QStringView(folded).left(foldedParts.nameLength); }
    QStringView foldedCode() const
    {
        return QStringView(folded).mid(foldedParts.codeStart, foldedParts.codeLength);
    }
};
Q_DECLARE_TYPEINFO(DropItem, Q_RELOCATABLE_TYPE);

// The items of a lookup edit in insertion order, found by key through a hash.
class DropItems {
public:
    void addOrReplace(const QString &text, int key);
    void append(DropItem item);
    void prepend(DropItem item);
    void clear();
    int indexOfKey(int key) const { return m_index.value(key, -1); }
    const DropItem *byKey(int key) const;
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const DropItem &at(int i) const { return m_items.at(i); }
    const QList<DropItem> &list() const { return m_items; }

private:
    QList<DropItem> m_items;
    QHash<int, int> m_index; // key → first index
};

enum TMHDropDownListStyle { ddlsStandard, ddlsSimple, ddlsCheckBox };

// The lookup edit: a read-only edit with a drop button that holds items (an
// item text and an integer key each), shows the chosen item's text and keeps
// its key in Key. Typing or the button opens the drop-down, which searches
// the items by any part of their text or by pinyin initials.
class TMHDropDownList : public QLineEdit {
    Q_OBJECT
public:
    // NewId and DisplayNewText go in and come back (the handler may change them).
    using AddNewEvent = std::function<void(TMHDropDownList *sender, int &newId, bool &displayNewText)>;
    enum class Outcome { None, Accepted, Cancelled };
    // A key to send again into the drop-down's search edit.
    struct KeyPress {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    explicit TMHDropDownList(QWidget *parent = nullptr);
    ~TMHDropDownList() override;

    // Properties set by the owner before use.
    QPointer<DataSet> Dataset; // items reloaded from it after a new entry
    QString KeyField, DispField;
    QStringList ColumnNameList, ColumnValueList; // page captions and values
    bool AllowNone = false;
    QString DisplayNoneText = QStringLiteral("<无>");
    QString DisplayNewText = QStringLiteral("新建");
    TMHDropDownListStyle Style = ddlsStandard;
    bool ShowAllPage = false;
    QString ShowAllCaption = QStringLiteral("所有");
    bool ShowAllPageFirst = true;
    QChar DelimiterKey = u',';
    QChar DelimiterName = u';';
    bool SupportKeyboardDeleteItem = false;
    AddNewEvent OnAddNew;

    int Key() const { return m_key; }
    // Selects the item of the key (its display text); a key no item holds
    // empties the text and leaves Key 0.
    void setKey(int key);
    QString Hint() const { return m_hint; }

    const DropItems &Items() const { return m_items; }
    void AddOrReplaceItem(const QString &text, int key);
    void ClearItems() { m_items.clear(); }
    // Empties the text and the items.
    void Clear();
    // Reloads the items from Dataset (DispField text, KeyField key). Throws
    // DbError "keyfield不存在" / "Dispfield不存在" when a field is missing.
    void LoadFromDataset();

    // Check-box style: the ticked keys and names, in ascending key order.
    const QStringList &SelectedKeys() const { return m_selectedKeys; }
    const QStringList &SelectedNames() const { return m_selectedNames; }
    void setSelectedKeys(const QStringList &keys);

    bool pagesShown() const;
    void OpenDropDown(const QString &searchText, bool locate, int selStart, int selLength,
                      const KeyPress *replay = nullptr);
    // Run by the drop-down when it closes.
    void DropDownClosed(Outcome outcome, int code, int pickedKey, const QString &searchText);
    // Run by the drop-down after every tick.
    void TicksChanged(const QStringList &keys, const QStringList &names);
    TDropFM *dropForm() const; // the open drop-down, or none
    int keyBeforeOpening() const { return m_keyBefore; }

signals:
    void dropDown(); // about to open
    void closeUp();  // closed and Key changed

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void applyKey(int key);
    int keyOfItemText(const QString &text) const;
    void showSelectedNames();
    void selectWholeNames();

    DropItems m_items;
    int m_key = -1;
    int m_keyBefore = -1;
    QString m_hint;
    QStringList m_selectedKeys, m_selectedNames;
    KeyPress m_lastKey;
    QString m_selectedBefore; // the name selected when it opened
    QPointer<QWidget> m_drop; // the TDropFM while open
};
