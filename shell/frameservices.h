#pragma once

// Connects the shared frames of platform/ui to the shell's database, login
// context, rights check and operation log.
void InstallFrameServices();
