/*
 * Parses item texts of the form name, separator, code, then an optional backquote and other info,
 * into ranges, and precomputes their case-folded text and pinyin initial signatures so the
 * drop-down can match typed filters against name, code or initials. DropItems keeps these items in
 * order with a key-to-position index. TMHDropDownList is a read-only edit that shows the item of
 * its key. Its drop button or a typed key builds a TDropFM popup from a Setup copied from its
 * settings and items. The popup reports back through DropDownClosed and TicksChanged, which set
 * the key or ticked keys and the text and emit closeUp when the key changed.
 */
#include "platform/ui/dropdownlist.h"
#include "platform/ui/dropform.h"
#include "platform/ui/msg.h"
#include "platform/ui/pinyin.h"
#include "platform/db/dataset.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

// --- Item texts ------------------------------------------------------------------

DropItemParts SplitDropItem(const QString &text)
{
    // The key 0 is only there to build the item; the parts come from its parsed ranges.
    const DropItem it = DropItem::make(text, 0);
    return {it.name(), it.code(), it.other()};
}

std::optional<qint64> DropOtherInteger(const QString &other)
{
    // Empty other-info is no number. "$FF" reads as hexadecimal 255 and "12" as decimal 12.
    if (other.isEmpty())
        return std::nullopt;
    bool ok = false;
    qint64 v = 0;
    if (other.startsWith(u'$')) {
        // A lone "$", or a sign right after it, is refused so "$-1" does not parse as a negative
        // hexadecimal number.
        if (other.size() == 1 || other.at(1) == u'-' || other.at(1) == u'+')
            return std::nullopt;
        v = other.mid(1).toLongLong(&ok, 16);
    } else {
        v = other.toLongLong(&ok, 10);
    }
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<QColor> DropOtherColor(const QString &other, bool decimalToo)
{
    // Plain decimal text counts as a colour only when decimalToo is set.
    if (!other.startsWith(u'$') && !decimalToo)
        return std::nullopt;
    const auto v = DropOtherInteger(other);
    // 0x00BBGGRR; the platform's system colours (high byte set) have no RGB here.
    if (!v || *v < 0 || *v > 0xFFFFFF)
        return std::nullopt;
    // Low byte is red, then green, then blue: "$0080FF" gives red 255, green 128, blue 0.
    return QColor(int(*v & 0xFF), int((*v >> 8) & 0xFF), int((*v >> 16) & 0xFF));
}

// Cuts the backquoted tail only when it reads as an integer, so free-text other-info stays
// visible. Only the first comma is shown as " | ": "Beijing,010`$FF" gives "Beijing | 010".
QString DropItemDisplayText(const QString &text)
{
    QString s = text;
    if (const qsizetype quote = s.indexOf(u'`'); quote >= 0 && DropOtherInteger(s.mid(quote + 1)))
        s.truncate(quote);
    if (const qsizetype comma = s.indexOf(u','); comma >= 0)
        s.replace(comma, 1, QStringLiteral(" | "));
    return s;
}

// --- Items -----------------------------------------------------------------------------

namespace {

// Where the name, code and other-info part of an item text lie.
DropItem::Ranges itemRanges(QStringView text)
{
    // Only the text before the first backquote holds name and code. The separator is a comma, else
    // char 4, else '|'. For "Zhang San,ZS`12": otherStart 13, nameLength 9, codeStart 10,
    // codeLength 2.
    DropItem::Ranges r;
    qsizetype restLength = text.size();
    if (const qsizetype quote = text.indexOf(u'`'); quote >= 0) {
        r.otherStart = int(quote + 1);
        restLength = quote;
    }
    const QStringView rest = text.left(restLength);
    qsizetype sep = rest.indexOf(u',');
    if (sep < 0)
        sep = rest.indexOf(QChar(4));
    if (sep < 0)
        sep = rest.indexOf(u'|');
    if (sep < 0) {
        r.nameLength = int(restLength);
        r.codeStart = int(restLength);
    } else {
        r.nameLength = int(sep);
        r.codeStart = int(sep + 1);
        r.codeLength = int(restLength - sep - 1);
    }
    return r;
}

// Parts with any non-ASCII character get pinyin signatures; ASCII parts are matched by their text.
bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 128)
            return false;
    return true;
}

void prepare(DropItem &it)
{
    // Case folding keeps the separators, so the folded text splits alike.
    it.folded = it.text.toCaseFolded();
    // When folding changes the length, the ranges are parsed again on the folded text; otherwise
    // the original ones fit it.
    it.foldedParts = it.folded.size() == it.text.size() ? it.parts : itemRanges(it.folded);
    auto add = [&it](quint32 s) { it.addSignature(s); };
    it.nameInitials = !isAscii(it.nameView());
    if (it.nameInitials)
        Pinyin::forEachSignature(it.nameView(), add);
    // The name's signatures come first, so the count at this point marks where the code's begin;
    // initialsMatch and beginsWith split them there.
    it.nameSignatures = it.signatureCount;
    it.codeInitials = !isAscii(it.codeView());
    if (it.codeInitials)
        Pinyin::forEachSignature(it.codeView(), add);
}

} // namespace

QStringView DropItem::otherView() const
{
    // A negative otherStart means the text has no backquote.
    return parts.otherStart < 0 ? QStringView() : QStringView(text).mid(parts.otherStart);
}

// Builds the text from separate parts, so a comma inside name is not taken as a separator; the
// code range is empty, at the end of the name.
DropItem DropItem::plain(const QString &name, int key, const QString &other)
{
    DropItem it;
    it.text = other.isEmpty() ? name : name + u'`' + other;
    it.key = key;
    it.parts.nameLength = int(name.size());
    it.parts.codeStart = int(name.size());
    if (!other.isEmpty())
        it.parts.otherStart = int(name.size() + 1);
    prepare(it);
    // Folding changed the length: prepare parsed the folded text for separators again. The
    // unfolded ranges are kept instead, with only the name length folded.
    if (it.folded.size() != it.text.size()) {
        it.foldedParts = it.parts;
        it.foldedParts.nameLength = int(name.toCaseFolded().size());
    }
    return it;
}

DropItem DropItem::make(const QString &text, int key)
{
    DropItem it;
    it.text = text;
    it.key = key;
    it.parts = itemRanges(text);
    prepare(it);
    return it;
}

void DropItem::addSignature(quint32 s)
{
    // The first eight signatures go in the fixed array, the rest in moreSignatures. signatureCount
    // counts both.
    if (signatureCount < 8)
        firstSignatures[size_t(signatureCount)] = s;
    else
        moreSignatures.append(s);
    ++signatureCount;
}

bool DropItem::initialsMatch(QStringView filter) const
{
    // The filter must match the first signatures of the part, one character each; a filter longer
    // than the part fails. With three signatures, "zs" checks signatures 0 and 1.
    auto run = [&](int from, int count) {
        if (filter.size() > count)
            return false;
        for (qsizetype i = 0; i < filter.size(); ++i)
            if (!Pinyin::signatureMatches(signature(from + int(i)), filter[i]))
                return false;
        return true;
    };
    return (nameInitials && run(0, nameSignatures))
           || (codeInitials && run(nameSignatures, signatureCount - nameSignatures));
}

bool DropItem::matches(QStringView foldedFilter, QStringView filter) const
{
    // Substring match in the folded name or code, or a match on initials. The other-info part is
    // never searched.
    return foldedName().contains(foldedFilter) || foldedCode().contains(foldedFilter) || initialsMatch(filter);
}

bool DropItem::beginsWith(QStringView foldedText, QStringView text) const
{
    if (foldedName().startsWith(foldedText) || foldedCode().startsWith(foldedText))
        return true;
    // Initials are tried only for a single typed character.
    if (text.size() != 1)
        return false;
    // The first character's initials: from the signatures, or the ASCII character itself.
    auto first = [&](bool initials, int index, int end, QStringView part) {
        if (initials)
            return index < end && Pinyin::signatureMatches(signature(index), text[0]);
        // An ASCII part is matched on its first non-blank character's own signature.
        part = part.trimmed();
        return !part.isEmpty() && Pinyin::signatureMatches(Pinyin::charSignature(part[0].unicode()), text[0]);
    };
    return first(nameInitials, 0, nameSignatures, nameView())
           || first(codeInitials, nameSignatures, signatureCount, codeView());
}

void DropItems::addOrReplace(const QString &text, int key)
{
    // Replaces the item that the index already points at, so the index stays right.
    if (const int i = indexOfKey(key); i >= 0)
        m_items[i] = DropItem::make(text, key);
    else
        append(DropItem::make(text, key));
}

void DropItems::append(DropItem item)
{
    // The first item of a key is the one a key finds.
    if (!m_index.contains(item.key))
        m_index.insert(item.key, int(m_items.size()));
    m_items.append(std::move(item));
}

void DropItems::prepend(DropItem item)
{
    m_items.prepend(std::move(item));
    // Every position shifts by one, so the index is rebuilt. Going from last to first lets the
    // earliest item of a duplicate key overwrite later ones.
    m_index.clear();
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        m_index.insert(m_items[i].key, i);
}

void DropItems::clear()
{
    m_items.clear();
    m_index.clear();
}

const DropItem *DropItems::byKey(int key) const
{
    const int i = indexOfKey(key);
    // The pointer is into the list and holds only until the items change.
    return i < 0 ? nullptr : &m_items[i];
}

// --- The lookup edit ---------------------------------------------------------------

TMHDropDownList::TMHDropDownList(QWidget *parent) : QLineEdit(parent)
{
    // Typing never edits the text directly; keyPressEvent opens the drop-down instead.
    setReadOnly(true);
    QAction *button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("dropButton"));
    connect(button, &QAction::triggered, this, [this] { OpenDropDown(QString(), false, 0, 0); });
}

TMHDropDownList::~TMHDropDownList()
{
    if (TDropFM *d = dropForm()) {
        d->detach();
        delete d;
    }
}

TDropFM *TMHDropDownList::dropForm() const { return static_cast<TDropFM *>(m_drop.data()); }

void TMHDropDownList::applyKey(int key)
{
    // With AllowNone, a key-0 item with the none text is put first if missing, so key 0 always
    // finds it.
    if (AllowNone && m_items.indexOfKey(0) < 0)
        m_items.prepend(DropItem::make(DisplayNoneText, 0));
    m_key = key;
    if (const DropItem *it = m_items.byKey(key)) {
        const QString shown = DropItemDisplayText(it->text);
        // The hint is the shown text with its first '|' removed: "Beijing | 010" becomes "Beijing
        // 010".
        m_hint = shown;
        if (const qsizetype bar = m_hint.indexOf(u'|'); bar >= 0)
            m_hint.remove(bar, 1);
        setText(shown);
    } else {
        m_hint.clear();
        // An unknown key leaves key 0 and empty text.
        m_key = 0;
        setText(QString());
    }
}

void TMHDropDownList::setKey(int key) { applyKey(key); }

void TMHDropDownList::AddOrReplaceItem(const QString &text, int key) { m_items.addOrReplace(text, key); }

void TMHDropDownList::Clear()
{
    m_items.clear();
    clear();
}

int TMHDropDownList::keyOfItemText(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // Compares the whole item text, other-info included, case-insensitively; the first match wins.
    // The size test only skips texts that cannot be equal.
    for (const DropItem &it : m_items.list())
        if (it.text.size() == text.size() && it.text.compare(text, Qt::CaseInsensitive) == 0)
            return it.key;
    return 0;
}

void TMHDropDownList::LoadFromDataset()
{
    DataSet *ds = Dataset;
    if (!ds || !ds->isOpen())
        return;
    const RowSet &rs = ds->rows();
    const int keyColumn = rs.column(KeyField);
    const int dispColumn = rs.column(DispField);
    // A missing key or display column throws before any item is built, leaving the old items.
    if (KeyField.isEmpty() || keyColumn < 0)
        throw DbError(QStringLiteral("keyfield不存在"));
    if (DispField.isEmpty() || dispColumn < 0)
        throw DbError(QStringLiteral("Dispfield不存在"));
    DropItems items;
    if (AllowNone)
        items.append(DropItem::make(DisplayNoneText + QStringLiteral("`$00FF0000"), 0));
    for (const auto &row : rs.rows)
        items.append(DropItem::make(row[dispColumn].toString(), row[keyColumn].toInt()));
    m_items = std::move(items);
    clear();
    // Unless an item has key -1, this clears the text and sets key 0.
    applyKey(-1);
}

void TMHDropDownList::setSelectedKeys(const QStringList &keys)
{
    m_selectedKeys = keys;
    // Keys sort by number, and stable sort keeps the order of equal ones; text that is not a
    // number sorts as 0.
    std::stable_sort(m_selectedKeys.begin(), m_selectedKeys.end(),
                     [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    showSelectedNames();
}

void TMHDropDownList::showSelectedNames()
{
    QStringList keys, names;
    for (const QString &k : std::as_const(m_selectedKeys)) {
        bool ok = false;
        const int key = k.toInt(&ok);
        if (const DropItem *it = ok ? m_items.byKey(key) : nullptr) {
            keys << k;
            names << it->name();
        }
    }
    // Only keys that parse and name an item are kept, so the key list, the name list and the text
    // stay in step.
    m_selectedKeys = keys;
    m_selectedNames = names;
    setText(names.join(DelimiterName));
}

bool TMHDropDownList::pagesShown() const
{
    // Page tabs need a caption for each value list; lists of unequal length show no pages.
    return !ColumnNameList.isEmpty() && !ColumnValueList.isEmpty() && ColumnNameList.size() == ColumnValueList.size();
}

void TMHDropDownList::OpenDropDown(const QString &searchText, bool locate, int selStart, int selLength,
                                   const KeyPress *replay)
{
    // Only one popup at a time.
    if (m_drop)
        return;
    m_keyBefore = m_key;
    // Emitted before the items are copied into the setup, so a handler that refills the items is
    // seen.
    emit dropDown();

    TDropFM::Setup s;
    s.pages = pagesShown();
    if (s.pages) {
        s.pageCaptions = ColumnNameList;
        s.pageValues = ColumnValueList;
    }
    s.simple = Style == ddlsSimple;
    s.checkBox = Style == ddlsCheckBox;
    s.allowNone = AllowNone;
    s.noneText = DisplayNoneText;
    s.delimiterKey = DelimiterKey;
    s.delimiterName = DelimiterName;
    s.tickedKeys = m_selectedKeys;
    s.keyBefore = m_keyBefore;
    s.showAll = ShowAllPage;
    s.showAllCaption = ShowAllCaption;
    s.showAllFirst = ShowAllPageFirst;
    s.newEntry = bool(OnAddNew);
    s.newText = DisplayNewText;
    // The popup works on its own copy of the items.
    s.items = m_items;
    if (s.checkBox)
        s.tickNames = text().split(DelimiterName, Qt::SkipEmptyParts);

    auto *d = new TDropFM(this, s);
    m_drop = d;
    if (locate && (!m_items.isEmpty() || Style == ddlsSimple))
        d->setInitialSearch(searchText);
    m_selectedBefore = selectedText();
    d->ShowAt(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // ShowAt can close the popup at once, which clears m_drop through DropDownClosed.
    if (!m_drop)
        return;
    if (selLength > 0)
        d->edit->setSelection(selStart, selLength);
    else
        d->edit->setCursorPosition(selStart);
    if (replay) {
        // The key that opened the drop-down is typed again into its search edit.
        QKeyEvent press(QEvent::KeyPress, replay->key, replay->modifiers, replay->text);
        QCoreApplication::sendEvent(d->edit, &press);
        // The press may already have closed the popup, so the release is sent only while it is
        // open.
        if (m_drop) {
            QKeyEvent release(QEvent::KeyRelease, replay->key, replay->modifiers, replay->text);
            QCoreApplication::sendEvent(d->edit, &release);
        }
    }
}

void TMHDropDownList::DropDownClosed(Outcome outcome, int code, int pickedKey, const QString &searchText)
{
    // Cleared first, so a handler below may open the drop-down again.
    m_drop = nullptr;
    if (outcome == Outcome::Accepted) {
        // Code -1 is the new-entry row.
        if (code == -1 && OnAddNew) {
            const int savedKey = m_key;
            const QString savedText = text();
            int newId = 0;
            bool displayNew = true;
            OnAddNew(this, newId, displayNew);
            auto restore = [&] {
                m_key = savedKey;
                setText(savedText);
            };
            if (displayNew && newId > 0) {
                if (Dataset) {
                    // A failed reload is said, and leaves the items and the key as they were.
                    try {
                        Dataset->reopen();
                        LoadFromDataset();
                        applyKey(newId);
                    } catch (const DbError &e) {
                        restore();
                        Msg::failure(e, this);
                    }
                } else if (Style == ddlsCheckBox) {
                    setSelectedKeys(m_selectedKeys + QStringList{QString::number(newId)});
                } else {
                    applyKey(newId);
                }
            } else {
                restore();
            }
        } else if (Style != ddlsCheckBox) {
            applyKey(pickedKey);
        }
        // closeUp is emitted only when the key differs from the one before opening.
        if (m_key != m_keyBefore)
            emit closeUp();
    } else if (Style == ddlsSimple) {
        // Tab, Enter with nothing to pick, a click elsewhere or the drop button:
        // what was typed stays as free text.
        if (code == 999 || code == 998 || code == 997) {
            // The key comes from an exact item text match, or 0 for free text.
            m_key = keyOfItemText(searchText);
            if (m_key != m_keyBefore)
                emit closeUp();
            setText(searchText);
        }
    } else if (Style == ddlsStandard) {
        // A cancelled standard list returns to the key it had before opening.
        applyKey(m_keyBefore);
    }
    if (Style == ddlsCheckBox) {
        showSelectedNames();
        // With SupportKeyboardDeleteItem, the names selected before opening are selected again,
        // where they still appear.
        if (SupportKeyboardDeleteItem && !m_selectedBefore.isEmpty())
            if (const qsizetype at = text().indexOf(m_selectedBefore); at >= 0)
                setSelection(int(at), int(m_selectedBefore.size()));
    }
    // Posted, not sent, so the Tab is handled after the popup has closed and moves focus on.
    if (code == 999)
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

void TMHDropDownList::TicksChanged(const QStringList &keys, const QStringList &names)
{
    // Unlike setSelectedKeys, the popup's lists are taken as they are, without sorting or
    // checking.
    m_selectedKeys = keys;
    m_selectedNames = names;
    setText(names.join(DelimiterName));
}

void TMHDropDownList::keyPressEvent(QKeyEvent *e)
{
    // Kept in a member so it can be replayed into the popup's search edit.
    m_lastKey = {e->key(), e->modifiers(), e->text()};
    // The keypad flag is dropped, so the keypad's Down arrow counts too.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Down && (mods == Qt::NoModifier || mods == Qt::AltModifier))
        || (e->key() == Qt::Key_F4 && mods == Qt::NoModifier)) {
        OpenDropDown(QString(), false, 0, 0);
        e->accept();
        return;
    }
    const QString t = e->text();
    // Printable means one character from '!' to '~'; space and non-ASCII text do not open the
    // drop-down.
    const bool printable = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && t.size() == 1
                           && t[0].unicode() >= 33 && t[0].unicode() <= 126;
    const bool erase = Style == ddlsSimple && mods == Qt::NoModifier
                       && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete);
    if ((printable || erase) && (!m_items.isEmpty() || Style == ddlsSimple || AllowNone)) {
        if (Style == ddlsSimple) {
            const bool sel = hasSelectedText();
            // The current text and selection are passed so the search edit starts as the user sees
            // it.
            OpenDropDown(text(), true, sel ? selectionStart() : cursorPosition(), sel ? int(selectedText().size()) : 0,
                         &m_lastKey);
        } else {
            OpenDropDown(QString(), true, 0, 0, &m_lastKey);
        }
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TMHDropDownList::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Returning from the popup does not select all.
    if (Style == ddlsCheckBox && e->reason() != Qt::PopupFocusReason && !text().isEmpty())
        selectAll();
}

void TMHDropDownList::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Opening the drop-down or switching windows is not leaving the edit.
    if (Style == ddlsSimple && !m_drop && e->reason() != Qt::PopupFocusReason
        && e->reason() != Qt::ActiveWindowFocusReason)
        m_key = keyOfItemText(text());
}

void TMHDropDownList::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (Style == ddlsCheckBox && SupportKeyboardDeleteItem)
        selectWholeNames();
}

void TMHDropDownList::selectWholeNames()
{
    const QString t = text();
    if (t.isEmpty())
        return;
    const bool sel = hasSelectedText();
    const int start = sel ? selectionStart() : cursorPosition();
    const int end = sel ? selectionEnd() : start;
    // Widens to the whole names between delimiters. For "A;BC;D" with ";" and the cursor at 3:
    // from 2, to 4, selecting "BC". Using end - 1 keeps a selection that ends at a delimiter from
    // reaching the next name.
    const int from = start > 0 ? int(t.lastIndexOf(DelimiterName, start - 1)) + 1 : 0;
    int to = int(t.indexOf(DelimiterName, std::max(start, end - 1)));
    if (to < 0)
        to = int(t.size());
    if (to > from)
        setSelection(from, to - from);
}
