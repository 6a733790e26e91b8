/*
 * Routes every message box and modal dialog through shared state, so tests can script them. Each
 * public box call reaches show() through tell() or question(), and show() records the box in
 * g_shown, including whether the lock probe reported an open transaction. In script mode with no
 * box runner, nothing is built: question() pops the next scripted answer and the other boxes
 * return at once. With a box runner set, the real box is built and handed to it. Otherwise the box
 * runs modally. Modal::exec follows the same rule with its own runner.
 */
#include "platform/ui/msg.h"
#include "platform/db/dberror.h"

#include <QDialog>
#include <QMessageBox>

namespace {
bool g_script = false;
QList<bool> g_answers;
QList<Msg::Shown> g_shown;
Modal::Runner g_runner;
Msg::BoxRunner g_boxRunner;
std::function<bool()> g_lockProbe;

// With no probe set, every box is recorded as shown while unlocked.
bool locked() { return g_lockProbe && g_lockProbe(); }

QMessageBox::Icon qtIcon(Msg::Icon icon)
{
    switch (icon) {
    case Msg::Icon::Information: return QMessageBox::Information;
    case Msg::Icon::Question: return QMessageBox::Question;
    case Msg::Icon::Warning: return QMessageBox::Warning;
    case Msg::Icon::Critical: return QMessageBox::Critical;
    case Msg::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Records the box, then shows it (or hands it to the test's runner); returns
// the button pressed, the escape button when the box was closed otherwise.
QMessageBox::StandardButton show(Msg::Kind kind, Msg::Icon icon, const QString &title, const QString &text,
                                 QWidget *parent, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, QMessageBox::StandardButton escapeButton)
{
    // The box is recorded before any early return, so tests see it in every mode, and whileLocked
    // reflects the probe at that moment.
    g_shown.append({kind, title, text, icon, locked()});
    // Scripting without a runner builds no box. Callers get NoButton, which only question() would
    // read, and question() handles this case itself before calling show().
    if (g_script && !g_boxRunner)
        return QMessageBox::NoButton;
    QMessageBox box(qtIcon(icon), title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    if (g_boxRunner)
        g_boxRunner(&box);
    else
        box.exec();
    // clickedButton() is null when the box was closed without a press, giving NoButton. That is
    // mapped to the escape button, so a closed question reads as No.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    return pressed == QMessageBox::NoButton ? escapeButton : pressed;
}

void tell(Msg::Kind kind, Msg::Icon icon, const QString &title, const QString &text, QWidget *parent)
{
    show(kind, icon, title, text, parent, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}
}

namespace Msg {

void information(const QString &text, const QString &title, QWidget *parent)
{
    tell(Kind::Information, Icon::Information, title, text, parent);
}

bool question(const QString &text, const QString &title, QWidget *parent, Icon icon)
{
    if (g_script && !g_boxRunner) {
        g_shown.append({Kind::Question, title, text, icon, locked()});
        // An empty queue answers No. Each answer is consumed once, in order.
        return g_answers.isEmpty() ? false : g_answers.takeFirst();
    }
    // Yes first and default, as the clerks' boxes always had it.
    return show(Kind::Question, icon, title, text, parent, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                QMessageBox::No)
           == QMessageBox::Yes;
}

void notice(const QString &text, QWidget *parent)
{
    tell(Kind::Notice, Icon::None, QString(), text, parent);
}

void error(const QString &text, QWidget *parent)
{
    tell(Kind::Error, Icon::Critical, QStringLiteral("错误"), text, parent);
}

void failure(const DbError &e, QWidget *parent)
{
    // informs() on the DbError chooses between the information box and the error box.
    if (e.informs())
        information(e.message(), QStringLiteral("提示信息"), parent);
    else
        error(e.message(), parent);
}

void setLockProbe(std::function<bool()> probe) { g_lockProbe = std::move(probe); }
// startScript clears both the answers and the record. stopScript clears only the answers, so a
// test can still read shown() after stopping.
void startScript() { g_script = true; g_answers.clear(); g_shown.clear(); }
void stopScript() { g_script = false; g_answers.clear(); }
bool scripting() { return g_script; }
void scriptAnswers(const QList<bool> &answers) { g_answers = answers; }
QList<Shown> shown() { return g_shown; }
QString lastText() { return g_shown.isEmpty() ? QString() : g_shown.last().text; }
void clearShown() { g_shown.clear(); }
void setBoxRunner(BoxRunner runner) { g_boxRunner = std::move(runner); }

} // namespace Msg

namespace Modal {
int exec(QDialog *dialog)
{
    if (g_runner)
        return g_runner(dialog);
    return dialog->exec();
}
// Setting an empty runner makes exec() fall back to QDialog::exec.
void setRunner(Runner runner) { g_runner = std::move(runner); }
}
