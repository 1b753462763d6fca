#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/model/HitPoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;

/** The small window over an open hit-point label: the name, Save, Cancel and
    Delete. Save (or Return) renames, Delete deletes; both go to the host,
    whose reply re-creates the labels and so closes the form. It hears every
    press of the application to notice clicks outside itself. Message thread
    only. */
class HitPointForm : public juce::Component
{
public:
    static constexpr int formWidth = 200;
    static constexpr int formHeight = 100;

    HitPointForm (std::optional<HitPoint>& hitPoint, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool);
    ~HitPointForm() override;

    std::function<void()> onCancel;
    std::function<void()> onClickOutside;

    /** The editor shows the label, all of it selected. */
    void loadForm();

    /** Sends the editor's text as the new label. A text holding ";" would
        make a record the host refuses (and its refusal empties the tool's
        hit points), so it is not sent and stays in the editor. */
    void save();

    /** Sends the deletion; nothing changes before the reply. */
    void del();

    juce::TextEditor& getEditor() { return editor; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getDeleteButton() { return deleteButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Every press of the application; one outside the visible form calls
        onClickOutside. */
    void mouseDown (const juce::MouseEvent& e) override;
    void focusLost (FocusChangeType) override {}

private:
    juce::TextEditor editor;
    juce::TextButton saveButton { "Save" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton deleteButton { "Delete" };
    OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool;
    std::optional<HitPoint>& hitPoint;
};
} // namespace oxt
