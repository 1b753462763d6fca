#pragma once

#include "tools/cvt/validator/Binding.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace cvt
{
struct ObjectMethodSpec;

/** Gives a member of the checker a value for a stretch of the walk and puts
    the outer value back on every way out. */
template <typename T>
struct Restore
{
    Restore (T& member, T value) : ref (member), saved (member) { ref = std::move (value); }
    ~Restore() { ref = saved; }
    Restore (const Restore&) = delete;
    Restore& operator= (const Restore&) = delete;

    T& ref;
    const T saved;
};

/** The state of one validation: created empty for one tree and dropped when
    the answer is known. Only the first error counts; every later check that
    fails records nothing and returns its fallback (false, or the null type)
    so the walk unwinds quickly. While `silent` (inference) nothing is
    recorded unless `force` is also set, nodes are not counted and receiver
    guards pass. */
class Checker
{
public:
    struct Callee
    {
        juce::String name;
        juce::var node; // the function entry or routine object
    };

    struct ParamInfer
    {
        Type type;
        bool inferred = false;
    };

    juce::String error;
    int nodeCount = 0;
    std::map<juce::String, Callee> callees;
    std::set<juce::String> inProgress;
    juce::String routineName;
    juce::String declaredReturnType;
    bool scriptForm = false;
    bool silent = false;
    bool force = false;
    bool insideFunction = true;
    juce::String currentFunction;
    std::set<juce::String> checkedBodies;
    std::map<juce::String, std::map<juce::String, ParamInfer>> paramInfer;

    /** What the returns of each function tell: the type they yield, whether
        one was noted, and whether they have no common type. */
    struct Returns
    {
        std::map<juce::String, Type> returnTypes;
        std::map<juce::String, bool> hasReturn;
        std::map<juce::String, bool> returnConflicts;
    };
    Returns returns;
    /** Set once a checked node changes the score: a call of a method the
        catalogue marks as changing it (Execute but of a command that opens a
        dialog), or a write to a property of a host object. */
    bool changesScore = false;
    /** The host's named values the script wrote, which lowering put the
        host's value in place of: by the node and member (and index in a
        list) that held the name. */
    struct LoweredConstant
    {
        juce::String name, vocab;
    };
    std::map<std::tuple<const juce::DynamicObject*, juce::String, int>, LoweredConstant> lowered;
    /** The named value written at that place, or an empty one. */
    LoweredConstant loweredAt (const juce::var& owner, const juce::String& member, int index = -1) const;
    /** What a value written at that place holds: a named value lowered
        there, a variable holding one, or a literal text (as word). */
    Binding originOf (const juce::var& owner, const juce::String& member, int index, const juce::var& written, const Scope& scope) const;
    /** Refuses a named value of one vocabulary written where another's is
        taken (an interval quality for an articulation); true when none is. */
    bool checkVocabulary (const Binding& origin, const std::string& wanted, const juce::String& taker, const juce::String& path, const juce::var& node);

    /** While the right side of an && is checked: each variable its left side
        tests the Type of, with the kind tested. Both sides are evaluated, so
        the test narrows nothing there; it names the kind in the refusal. */
    std::map<juce::String, juce::String> testedKinds;

    // Entry, limits and messages
    bool checkScript (juce::var& tree);
    bool checkScriptHeader (const juce::var& routine, const juce::String& path);
    void fail (const juce::String& path, const juce::String& message, const juce::var& node = {});
    bool expectFields (const juce::var& node, const juce::String& path, std::initializer_list<const char*> allowed);
    bool requireField (const juce::var& node, const juce::String& path, const char* name);
    bool checkDepth (const juce::String& path, int depth, const juce::var& node = {});
    bool touchNode (const juce::String& path, const juce::var& node = {});
    /** The depth of the operand in the field: a chain of one binary
        operator (a + b + c) is one level, so an operand that continues its
        parent's chain stays at the parent's depth. */
    static int operandDepth (const juce::var& parent, const juce::Identifier& field, int depth);
    bool checkBlock (const juce::var& block, const juce::String& path, Scope& scope, int depth, int loopDepth, int callDepth);
    static void declareHostGlobals (Scope& scope);
    static int nodeLine (const juce::var& node);
    static juce::String atLine (int line, const juce::String& word);

    // Types and annotations
    bool parseAnnotation (const juce::String& text, Type& out, const juce::String& path, const juce::var& node);
    static Type sparseOf (const Type& elementType);
    static Type inferLiteral (const juce::var& value);
    static bool isIntervalName (const juce::String& text);
    static bool assignable (const Type& from, const Type& to);
    static bool sameType (const Type& a, const Type& b);
    static Type commonType (const Type& a, const Type& b, bool& ok);
    static bool isAny (const Type& t);
    static bool isNumberLike (const Type& t);
    static bool isTextJoinable (const Type& t);
    static bool isNullHoldableType (const Type& t);
    static bool isInformative (const Type& t);
    /** The type an annotation names, read without checking it: T[] is a
        SparseArray of T. */
    static Type annotatedType (const juce::String& text);

    // Expressions
    Type checkExpr (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    /** The operand in that field of an operator node, checked one level deeper. */
    Type operandType (const juce::var& node, const juce::String& path, Scope& scope, int depth, const juce::Identifier& field);
    Type checkVar (const juce::var& node, const juce::String& path, Scope& scope);
    Type checkNegOrNot (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkBinary (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkSubstr (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type exprType (const juce::var& node, Scope& scope);
    void inferNode (const juce::var& node, Scope& scope, const juce::String& functionName);
    static void declare (Scope& scope, const juce::String& name, const Type& type);

    // Host constants
    /** Puts the host's value in place of every named constant the catalogue
        teaches that the script reads without declaring that name anywhere
        (bar.AddSpecialBarline(SpecialBarlineDouble) sends 3; an interval
        quality goes as its name, which the runner turns into the host's
        constant), so that every later check and the host see the value;
        each place a name stood is noted in `lowered`, with its vocabulary. */
    void lowerHostConstants (juce::var& tree);
    /** The refusal of a constant's name written as a text where the host
        takes its number (in the vocabulary, when one is given); empty for
        any other value. */
    static juce::String quotedConstantHint (const juce::var& value, const std::string& vocab);

    // Catalogue members
    Type checkGetProp (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkCallMethod (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    std::optional<std::vector<Type>> checkMethodArguments (const ObjectMethodSpec& spec, const juce::Array<juce::var>& args, const juce::String& note, const juce::String& path, Scope& scope, int depth, const juce::var& node);
    bool checkListPush (const juce::var& obj, const Type& receiver, const std::vector<Type>& argTypes, const juce::String& path, Scope& scope, const juce::var& node);
    bool noteScoreChange (const ObjectMethodSpec& spec, const juce::Array<juce::var>& args, const juce::String& path, const juce::var& node);
    const ObjectMethodSpec* catalogMethod (const Type& receiver, const juce::String& method, const juce::String& path, const juce::var& node);
    bool intoTakes (const juce::var& node, const juce::String& path, Scope& scope, const Type& value);
    bool lookupProperty (const Type& receiver, const juce::String& prop, Type& out, bool& writable, const juce::String& path, const juce::var& node);
    Type checkStringMethod (const juce::var& node, const juce::String& path, Scope& scope, int depth, const juce::Array<juce::var>& args);
    /** `written` is the argument as the script wrote it, for the nearest
        constant to a misspelt one. */
    bool checkArgType (const Type& actual, const juce::String& expectedName, const juce::String& path, const juce::var& node, const juce::var& written = {});
    bool checkDegreeScale (const ObjectMethodSpec& method, const juce::Array<juce::var>& args, const juce::String& path, const juce::var& node);
    bool guardReceiver (const juce::var& receiverExpr, Scope& scope, const juce::var& node);
    static juce::String bareLocalName (const juce::var& expr);
    void quoteNote (const juce::String& note);
    /** Refuses a member that the receiver's kind lacks but the kind the left
        side of an enclosing && tests it to be has; true when it refused. */
    bool refuseUntestedMember (const juce::var& receiverExpr, const Type& receiver, const juce::String& member, const juce::String& path, const juce::var& node);
    /** Refuses a member read on a value of no one type, and says how to
        declare it typed. */
    void refuseUntypedReceiver (const juce::var& receiverExpr, const juce::String& member, bool isMethod, const juce::String& path, const juce::var& node);
    /** The source of a chain of names, members and calls (obj.ParentBar,
        score.NthStaff(1)); empty for anything else. */
    static juce::String chainText (const juce::var& expr);
    /** The Type tests an && chain makes of bare variables, added to `tested`. */
    static void collectTypeTests (const juce::var& cond, std::map<juce::String, juce::String>& tested);
    static juce::StringArray splitTypes (const juce::String& text);
    static bool readsPitch (const juce::var& expr);

    // User functions
    bool buildCalleeTable (const juce::var& functions);
    bool runInferencePasses (const juce::var& tree);
    bool checkCall (const juce::var& node, const juce::String& path, Scope& scope, int depth, int callDepth);
    bool checkCallArguments (const juce::var& node, const juce::String& path, const juce::String& name, const juce::var& entry, Scope& scope, int depth);
    bool checkCallInto (const juce::var& node, const juce::String& path, const juce::String& name, Scope& scope);
    void noteCall (const juce::var& node, Scope& scope);
    void noteOneArg (const juce::String& function, const juce::String& parameter, const juce::var& argument, Scope& scope, const juce::var& callNode);
    void noteReturn (const juce::String& function, const Type& type);
    Type declaredParamType (const juce::String& function, const juce::String& parameter) const;
    Type producedReturn (const juce::String& function) const;
    bool returnsConflict (const juce::String& function) const;
    static juce::String callCalleeName (const juce::var& node);
    static bool treeHasReturn (const juce::var& tree);
    bool checkScriptBody (const juce::var& function, const juce::String& path, int callDepth);

    // Statements, scopes and flow typing
    bool checkStmt (const juce::var& node, const juce::String& path, Scope& scope, int depth, int loopDepth, int callDepth);
    static void mergeOpenBindings (Scope& outer, const Scope& inner);
    static void applyTypeGuard (const juce::var& cond, Scope& scope);
    static bool blockCallsDelete (const juce::var& tree);
    bool noteListPush (Scope& scope, const juce::String& name, const Type& elementType, const juce::var& node);
    bool requireListElement (const Binding& binding, const juce::String& name, const juce::var& node);
    static bool isNullLiteral (const juce::var& value);
    static bool isEmptyArrayLiteral (const juce::var& value);
    static juce::String exprDescribe (const juce::var& value);

private:
    /** What the previous inference pass learnt of the returns: calls met by
        a pass are typed from it, while the pass notes its own returns afresh. */
    Returns settled;
    bool inferring = false;

    /** The type a call of the function yields while silent: any when its
        returns are unknown, missing or in conflict. */
    Type silentCallType (const juce::String& function) const;

    /** The declared binding an "into" names, or null after the failure. */
    Binding* intoTarget (const juce::var& node, const juce::String& path, Scope& scope);
    /** number, after asking both operands of arithmetic to be numbers. */
    Type numericResult (const Type& a, const Type& b, const juce::String& path, const juce::var& node);
    Type typeOfCall (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkAdd (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkLen (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkIndex (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkArrayOf (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type checkDictOf (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    Type readListElement (const juce::var& listExpr, const Type& list, Scope& scope, const juce::var& node);
    bool checkLet (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    bool checkSet (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    bool checkSetProp (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    bool checkSetIndex (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    bool checkCondition (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    bool checkIf (const juce::var& node, const juce::String& path, Scope& scope, int depth, int loopDepth, int callDepth);
    bool checkWhile (const juce::var& node, const juce::String& path, Scope& scope, int depth, int loopDepth, int callDepth);
    bool checkFor (const juce::var& node, const juce::String& path, Scope& scope, int depth, int loopDepth, int callDepth);
    bool checkForEach (const juce::var& node, const juce::String& path, Scope& scope, int depth, int loopDepth, int callDepth);
    bool checkReturn (const juce::var& node, const juce::String& path, Scope& scope, int depth);
    bool checkParams (const juce::var& function, const juce::String& path, Scope& scope);
};
} // namespace cvt
