#pragma once

#include "platform/ui/controls/TextFieldDelegate.h"

#include <QString>

namespace ui {

class TextView;

// What a text view asks and tells its delegate. Every question is answered yes unless the
// delegate says otherwise.
class TextViewDelegate
{
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView *) { return true; }
    virtual void textViewDidBeginEditing(TextView *) {}
    virtual bool textViewShouldEndEditing(TextView *) { return true; }
    virtual void textViewDidEndEditing(TextView *) {}
    // Typing, deleting, pasting and input-method commits all ask this first.
    virtual bool textViewShouldChangeTextInRange(TextView *, const TextRange &, const QString &) { return true; }
    virtual void textViewDidChange(TextView *) {}
};

} // namespace ui
