#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class DbError;
class QWidget;
class QDialog;
class QMessageBox;

// One door for every message box and modal dialog, so tests can script the
// answers and read what the user was shown.
namespace Msg {

enum class Kind { Information, Question, Notice, Warning, Error };
// The icon a box shows; a question's is the one its window's description names.
enum class Icon { None, Information, Question, Warning, Critical };

struct Shown {
    Kind kind;
    QString title;
    QString text;
    Icon icon = Icon::None;
    bool whileLocked = false; // shown while the lock probe said a transaction was open
};

// Information box with the information icon.
void information(const QString &text, const QString &title, QWidget *parent = nullptr);
// Yes/No question; true for Yes. Yes is the default button (Enter), No the
// escape button.
bool question(const QString &text, const QString &title, QWidget *parent = nullptr,
              Icon icon = Icon::Question);
// The platform's plain box, without an icon ("导出完成", "关闭数据库有误！").
void notice(const QString &text, QWidget *parent = nullptr);
// Error box for database and conversion errors the user must see.
void error(const QString &text, QWidget *parent = nullptr);
// What stopped an action: a refusal or a number taken is information
// ("提示信息"), anything else an error box.
void failure(const DbError &e, QWidget *parent = nullptr);

// Test hooks. While scripting is on, nothing is shown: every box is recorded,
// and questions take the next scripted answer (No when none is left).
void startScript();
// Asked as each box is shown: whether a transaction is open, so a test can
// tell a box that keeps other workstations waiting while the clerk reads it.
void setLockProbe(std::function<bool()> probe);
void stopScript();
bool scripting();
void scriptAnswers(const QList<bool> &answers);
QList<Shown> shown();
QString lastText();
void clearShown();

// While a box runner is set, every box is built as it would be shown and
// handed to the runner instead of being run modally; the runner presses its
// keys or buttons, and a question's answer is the button it left clicked
// (No when none). It takes precedence over scripted answers.
using BoxRunner = std::function<void(QMessageBox *)>;
void setBoxRunner(BoxRunner runner); // empty runner: back to normal

} // namespace Msg

// Opens modal dialogs; tests replace the runner to drive the dialog instead of
// entering a nested event loop.
namespace Modal {
using Runner = std::function<int(QDialog *)>;
int exec(QDialog *dialog);
void setRunner(Runner runner); // empty runner restores QDialog::exec
}
