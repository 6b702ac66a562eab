#pragma once
// Each kind's script library as the kind list (script/objects/ObjectKinds.cpp) pairs it with the
// kind's description: its descriptor and its own actions. One function per library file.
#include "script/objects/ObjectLibraryCommon.h"

ObjectLibraryBinding ButtonLibrary();
ObjectLibraryBinding CheckBoxLibrary();
ObjectLibraryBinding ComboBoxLibrary();
ObjectLibraryBinding GridLibrary();
ObjectLibraryBinding HotspotLibrary();
ObjectLibraryBinding ImageLibrary();
ObjectLibraryBinding InputLibrary();
ObjectLibraryBinding LabelLibrary();
ObjectLibraryBinding ListBoxLibrary();
ObjectLibraryBinding ParagraphLibrary();
ObjectLibraryBinding PDFLibrary();
ObjectLibraryBinding PluginLibrary();
ObjectLibraryBinding ProgressLibrary();
ObjectLibraryBinding QuickTimeLibrary();
ObjectLibraryBinding RadioButtonLibrary();
ObjectLibraryBinding RichTextLibrary();
ObjectLibraryBinding SlideShowLibrary();
ObjectLibraryBinding TreeLibrary();
ObjectLibraryBinding VideoLibrary();
ObjectLibraryBinding WebLibrary();
ObjectLibraryBinding xButtonLibrary();
// Flash has no library of its own: only the factory's reading (its actions are null).
ObjectLibraryBinding FlashReading();
