#pragma once
#include <QString>

// True when the logged-in role holds the right; otherwise the refusal has been
// shown and the caller does nothing else. Asked anew every time.
bool CheckRight(const QString &rightName);
