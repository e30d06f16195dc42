#pragma once

#include "platform/ui/controls/TextFieldDelegate.h"

#include <QString>

class GREditableTableViewCell;

// What an editable row tells its form about its field; every question is answered yes unless
// the form says otherwise.
class OWEditableTableViewCellDelegate {
public:
    virtual ~OWEditableTableViewCellDelegate() = default;
    virtual void cellDidChangeCharacters(GREditableTableViewCell *) {}
    virtual bool cellShouldChangeCharactersInRange(GREditableTableViewCell *, const QString &, const ui::TextRange &)
    {
        return true;
    }
    virtual void cellDidEndEditing(GREditableTableViewCell *) {}
    virtual bool cellShouldReturn(GREditableTableViewCell *) { return true; }
    virtual bool cellShouldEndEditing(GREditableTableViewCell *) { return true; }
    virtual bool cellShouldBeginEditing(GREditableTableViewCell *) { return true; }
};
