#pragma once
// What a page or dialog asks of particular kinds of its objects. A kind takes a role by
// deriving from it next to CLumivexBaseObject; the container finds it by kind and a cast, so
// the container's services work before and without every kind being built.

#include <string>

// A radio button (kind 13): one of a group, by group name, checked or not.
class IRadioButtonRole {
 public:
  virtual ~IRadioButtonRole() = default;
  virtual const std::string& GetGroup() const = 0;
  virtual const std::string& GetValue() const = 0;
  virtual const std::string& GetText() const = 0;
  virtual bool IsChecked() const = 0;
  // Stores the state and shows it on the control when there is one.
  virtual void SetChecked(bool checked) = 0;
};

// A slide show (kind 16): stopped when its page is left or its dialog closes.
class ISlideShowRole {
 public:
  virtual ~ISlideShowRole() = default;
  virtual void StopSlideShow() = 0;
};
