#include "music/Interval.h"

#include <cstdlib>

namespace music
{
namespace
{
    constexpr int naturalSemitonesOfClass[] = { 0, 2, 4, 5, 7, 9, 11 };

    // Class and octave count of a degree, both taken from |n|: a downward
    // interval is the mirror of the upward one.
    struct DegreeClass
    {
        int octaves;
        int step;
    };

    DegreeClass classOf (int degree)
    {
        const auto span = std::abs (degree) - 1;
        return { span / 7, span % 7 };
    }

    bool isPerfectClass (int step)
    {
        return step == 0 || step == 3 || step == 4;
    }

    // The natural size of a degree in semitones; degree 0 has none.
    int naturalSemitones (int degree)
    {
        if (degree == 0)
            return 0;

        const auto c = classOf (degree);
        return 12 * c.octaves + naturalSemitonesOfClass[c.step];
    }

    // How far each type moves a degree off its natural size, by type Und,
    // Per, Maj, Min, Dim, Aug. A type that does not belong to the class (Min
    // on a fifth, Per on a third) moves it nowhere.
    constexpr int perfectClassOffsets[] = { 0, 0, 0, 0, -1, 1 };
    constexpr int otherClassOffsets[] = { 0, 0, 0, -1, -2, 1 };

    int typeOffset (const Interval::Degree& degree, Interval::Type type)
    {
        if (type < Interval::Und || type > Interval::Aug)
            return 0;

        return (degree.isPerfectBased() ? perfectClassOffsets : otherClassOffsets)[type];
    }

    // The type that moves the degree by the excess, among the types that
    // belong to its class; Und when none does.
    Interval::Type typeOfExcess (const Interval::Degree& degree, int excess)
    {
        for (auto type : { Interval::Per, Interval::Maj, Interval::Min, Interval::Dim, Interval::Aug })
        {
            const auto belongs = degree.isPerfectBased() ? (type != Interval::Maj && type != Interval::Min)
                                                         : type != Interval::Per;
            if (belongs && typeOffset (degree, type) == excess)
                return type;
        }

        return Interval::Und;
    }

    const char* typeText (Interval::Type type)
    {
        switch (type)
        {
            case Interval::Per:
                return "Per";
            case Interval::Maj:
                return "Maj";
            case Interval::Min:
                return "Min";
            case Interval::Dim:
                return "Dim";
            case Interval::Aug:
                return "Aug";
            case Interval::Und:
            default:
                return "Und";
        }
    }

    Interval::Type typeFromText (const juce::String& text)
    {
        for (auto type : { Interval::Per, Interval::Maj, Interval::Min, Interval::Aug, Interval::Dim })
            if (text == typeText (type))
                return type;

        return Interval::Und;
    }
} // namespace

Interval::Degree::Degree (int numberToUse) : number (numberToUse)
{
}

int Interval::Degree::getZeroBased() const
{
    if (number > 0)
        return number - 1;

    if (number < 0)
        return number + 1;

    return 0;
}

bool Interval::Degree::isPerfectBased() const
{
    return number != 0 && isPerfectClass (classOf (number).step);
}

Interval::Interval (Degree degreeToUse, Type typeToUse) : degree (degreeToUse), type (typeToUse)
{
}

void Interval::setTypeSafe (Type newType)
{
    if (degree.isPerfectBased() && (newType == Maj || newType == Min))
        type = Per;
    else if (! degree.isPerfectBased() && newType == Per)
        type = Maj;
    else
        type = newType;
}

int Interval::getSemitones() const
{
    const auto size = naturalSemitones (degree.getNumber()) + typeOffset (degree, type);

    // Degree 0 has no size of its own, so only the negated offset remains.
    return degree.getNumber() > 0 ? size : -size;
}

juce::String Interval::toString() const
{
    const auto n = degree.getNumber();
    return juce::String (n < 0 ? "-" : "") + typeText (type) + juce::String (std::abs (n));
}

juce::String Interval::getTypeInHostFormat() const
{
    switch (type)
    {
        case Per:
        case Maj:
            return "5";
        case Min:
        case Dim:
            return "4";
        case Aug:
            return "6";
        case Und:
        default:
            return "-1";
    }
}

Interval Interval::fromString (const juce::String& text)
{
    const auto downward = text.containsChar ('-');
    const auto plain = text.removeCharacters ("-");

    const auto number = plain.substring (3).getIntValue();

    Interval interval { Degree (downward ? -number : number), Und };
    interval.setTypeSafe (typeFromText (plain.substring (0, 3)));
    return interval;
}

Interval Interval::fromPitchDistance (const Pitch& from, const Pitch& to)
{
    const auto steps = to.getDiatonicNumber() - from.getDiatonicNumber();
    // On one letter only the pitch tells the way: F#4 to F4 is a unison down.
    const auto down = steps < 0 || (steps == 0 && to.getMidiNumber() < from.getMidiNumber());
    const Degree degree (steps > 0 ? steps + 1 : (down ? steps - 1 : 1));

    const auto semitones = std::abs (to.getMidiNumber() - from.getMidiNumber());
    const auto excess = semitones - naturalSemitones (degree.getNumber());

    return { degree, typeOfExcess (degree, excess) };
}
} // namespace music
