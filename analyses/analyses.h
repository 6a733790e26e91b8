#pragma once

class DbConnection;

// The shared database the analyses read.
DbConnection &AnalysisDb();
