#pragma once
// The object factory's reading of a properties table into a new Flash object. The kind has no
// script library of its own, so the two libraries that make objects ("Page" and "DialogEx")
// hand this reading to the kind's description when they register.

void RegisterFlashObjectReader();
