#pragma once

#include <QString>

namespace ui {

class TextField;

// The characters an edit replaces: `length` characters from `location`.
struct TextRange
{
    int location = 0;
    int length = 0;
    bool operator==(const TextRange &) const = default;
};

// What a text field asks and tells its delegate. Every question is answered yes unless the
// delegate says otherwise.
class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField *) { return true; }
    virtual void textFieldDidBeginEditing(TextField *) {}
    virtual bool textFieldShouldEndEditing(TextField *) { return true; }
    virtual void textFieldDidEndEditing(TextField *) {}
    // Typing, deleting, pasting, input-method commits and the clear button all ask this first.
    virtual bool textFieldShouldChangeCharactersInRange(TextField *, const TextRange &, const QString &) { return true; }
    virtual bool textFieldShouldClear(TextField *) { return true; }
    virtual bool textFieldShouldReturn(TextField *) { return true; }
};

} // namespace ui
