#pragma once
// The example's "Forms" page: form controls stored in the page's record, as the authoring tool
// lays them out, each with its place in the page's tab order, and the events that report what
// was chosen.

class CLumivexMenuPage;

namespace example {

// Adds the title and the controls to the page; Tab visits the controls that take keys in order.
void AddFormsObjects(CLumivexMenuPage& page);

// "On Show" addition of the page: its first visit chooses the drop-down's first colour.
extern const char* const kFormsShow;

}  // namespace example
