#pragma once

class QObject;

// Cuts every connection from owner's descendants to owner. Called from a
// base class's destructor: the fields that the toolkit hides and destroys
// afterwards (a focus leaving, a list emptied) would otherwise call into the
// derived window, which is already gone.
void DetachChildSignals(QObject *owner);
