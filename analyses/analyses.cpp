#include "analyses/analyses.h"
#include "shell/DM.h"

DbConnection &AnalysisDb() { return DM->ADOAccess; }
