/*
 * Turns FieldSpec values into JSON schema trees held in juce::var. The field helpers all start
 * from scalarField and add what their kind needs; buildObjectSchema then writes each field through
 * propertySchema, which calls back into buildObjectSchema for arrays of objects. buildFunctionTool
 * wraps a finished schema as a tool entry.
 */
#include "tools/cvt/catalog/FieldSchema.h"

#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
namespace
{
    // Sets only the four members that every helper shares; choices and item members stay empty,
    // which the schema writer reads as no restriction.
    FieldSpec scalarField (const juce::String& name, const char* type, const juce::String& description, bool nullable)
    {
        FieldSpec f;
        f.name = name;
        f.type = type;
        f.description = description;
        f.nullable = nullable;
        return f;
    }

    juce::var stringList (const juce::StringArray& items)
    {
        juce::Array<juce::var> list;
        for (const auto& s : items)
            list.add (s);
        return list;
    }

    juce::var propertySchema (const FieldSpec& field)
    {
        auto* p = new juce::DynamicObject();
        // The var takes a counted reference to the new object at once and so owns it; `p` is only
        // a shortcut for filling it and must not outlive `schema`.
        juce::var schema (p);
        // A nullable string gets the type list "string", "null". The field stays required, so the
        // model must still send it but may send null.
        if (field.nullable)
            p->setProperty (keys::type, juce::Array<juce::var> { field.type, "null" });
        else
            p->setProperty (keys::type, field.type);
        if (field.description.isNotEmpty())
            p->setProperty (keys::description, field.description);
        // An empty list has to leave the key out, since an enum without values would allow
        // nothing.
        if (! field.choices.isEmpty())
            p->setProperty (keys::enumeration, stringList (field.choices));
        if (field.type == "array")
        {
            if (field.itemType == "object")
            {
                // The recursion ends at element fields that hold no further object arrays. The
                // element object gets no description.
                p->setProperty (keys::items, buildObjectSchema (field.itemFields, {}));
            }
            else
            {
                auto* items = new juce::DynamicObject();
                items->setProperty (keys::type, field.itemType);
                if (! field.itemChoices.isEmpty())
                    items->setProperty (keys::enumeration, stringList (field.itemChoices));
                p->setProperty (keys::items, juce::var (items));
            }
        }
        return schema;
    }
} // namespace

FieldSpec stringField (const juce::String& name, const juce::String& description, bool nullable)
{
    return scalarField (name, "string", description, nullable);
}

FieldSpec integerField (const juce::String& name, const juce::String& description, bool nullable)
{
    return scalarField (name, "integer", description, nullable);
}

FieldSpec numberField (const juce::String& name, const juce::String& description, bool nullable)
{
    return scalarField (name, "number", description, nullable);
}

FieldSpec enumField (const juce::String& name, const juce::StringArray& choices, const juce::String& description)
{
    auto f = scalarField (name, "string", description, false);
    f.choices = choices;
    return f;
}

// The choices restrict each element, not the array as a whole, so they are written under the items
// schema.
FieldSpec stringArrayField (const juce::String& name, const juce::String& description, const juce::StringArray& itemChoices)
{
    auto f = scalarField (name, "array", description, false);
    f.itemType = "string";
    f.itemChoices = itemChoices;
    return f;
}

juce::var buildObjectSchema (const std::vector<FieldSpec>& fields, const juce::String& description)
{
    auto* o = new juce::DynamicObject();
    juce::var schema (o);
    o->setProperty (keys::type, "object");
    if (description.isNotEmpty())
        o->setProperty (keys::description, description);

    auto* properties = new juce::DynamicObject();
    juce::Array<juce::var> required;
    // One loop fills both collections, so a field cannot be declared without being required. Names
    // must be unique within `fields`: a repeated one would replace the earlier property but appear
    // twice in the required list.
    for (const auto& field : fields)
    {
        properties->setProperty (field.name, propertySchema (field));
        required.add (field.name);
    }
    o->setProperty (keys::properties, juce::var (properties));
    o->setProperty (keys::required, required);
    // Closes the object, so a member that is not among the fields does not match the schema.
    o->setProperty (keys::additionalProperties, false);
    return schema;
}

// `strict` is only written out as a flag; it does not alter `parameters`, which must already be a
// strict schema. An object passed there is shared with the tool, not cloned, so later changes to
// it would show in both.
juce::var buildFunctionTool (const juce::String& name, const juce::String& description, bool strict, const juce::var& parameters)
{
    auto* f = new juce::DynamicObject();
    juce::var function (f);
    f->setProperty (keys::name, name);
    f->setProperty (keys::description, description);
    f->setProperty (keys::strict, strict);
    f->setProperty (keys::parameters, parameters);

    auto* t = new juce::DynamicObject();
    juce::var tool (t);
    t->setProperty (keys::type, "function");
    t->setProperty (keys::function, function);
    return tool;
}
} // namespace cvt
