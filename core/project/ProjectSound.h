#pragma once
// Whether a project may play sound. Start-up starts the sound output (and with it the sound
// library and its sound servers) only for a project that may; one that never does loads none
// of it. Whatever this misses (a script loaded from a file, a name built at run time) still
// plays: the output then starts at the first sound.

class CLumivexProjectInfo;
struct CProjectStreamHeader;
struct CProjectData;

// From the head of the project stream alone: background music, the standard object sounds, a
// start-up or global script that names the "Audio" library or "_SoundInitialized".
bool ProjectHeadMayPlaySound(const CProjectStreamHeader& header, const CLumivexProjectInfo& info);
// From the whole project: the head, and every page and dialog with their events and objects
// (an object's own sound files, its events' scripts).
bool ProjectMayPlaySound(const CProjectData& project);
