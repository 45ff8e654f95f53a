// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/clip_turns.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>

#include "base/byte_writer.h"
#include "code/abc_assembly.h"
#include "code/abc_kinds.h"

namespace swf {

namespace {

// Constant pool indices (0 is the implicit empty entry of each pool).
// clang-format off
namespace str {
enum : std::uint8_t {
    Empty = 1, FlashDisplay, MovieClip, Container, FlashMedia, SoundMixer, FlashUtils, Timer, Package, Turns, Private,
    AddEventListener, Removed, Ended, Halt, Target, Parent, Stop, NumChildren, GetChildAt, StopAll, TotalFrames,
    AddFrameScript, Timers, Push, Pop, Length, Intervals, Timeouts, Drain, StopTimer, SetInterval, SetTimeout,
    ClearInterval, ClearTimeout, Concat, Apply, FlashEvents, EventDispatcher, Prototype, Prefix, SetPropertyIsEnumerable,
    List, Shift, RemoveEventListener, Stage, FrameRate, LoaderInfo, Release, Keys, Comma, Split, Callee, Name, Added, EnterFrame, Arrived,
    NoteRate, Rate, End
};
}
namespace ns {
enum : std::uint8_t { Public = 1, FlashDisplay, FlashMedia, FlashUtils, Package, Private, FlashEvents, End };
}
namespace mn {
enum : std::uint8_t {
    Turns = 1, MovieClip, Container, SoundMixer, FlashTimer, AddEventListener, Ended, Halt, Timers, Target,
    Parent, Stop, NumChildren, GetChildAt, StopAll, TotalFrames, AddFrameScript, Push, Pop, Length, Intervals, Timeouts,
    Drain, StopTimer, FlashSetInterval, FlashSetTimeout, ClearInterval, ClearTimeout,
    Concat, Apply, EventDispatcher, Prototype, SetPropertyIsEnumerable, List, Shift, RemoveEventListener, Stage,
    FrameRate, LoaderInfo, Release, Split, Callee, Name, Arrived, NoteRate, Rate, RateOfClip, ByName, End
};
}
namespace method {
enum : std::uint8_t {
    ScriptInit, Constructor, ClassInit, Ended, Halt, Drain, StopTimer, Listen, Release, Arrived, NoteRate, End
};
}
// clang-format on
constexpr std::uint8_t kIntZero = 1;  // in the int pool

using namespace abc::opcode;

// A branch offset of three bytes, from the end of the branch to its target.
constexpr std::uint8_t kForward1 = 1, kForward9 = 9, kForward10 = 10, kForward12 = 12, kForward15 = 15, kForward20 = 20,
                       kForward27 = 27, kForward28 = 28, kForward42 = 42;
constexpr std::uint8_t kForward6 = 6, kForward24 = 24, kForward82 = 82;
constexpr std::uint8_t kBack17 = 0xEF, kBack20 = 0xEC, kBack27 = 0xE5, kBack49 = 0xCF, kHigh = 0x00, kHighBack = 0xFF;
constexpr std::uint8_t Add = 0xA0;

// What the pool holds of one input's own: the names its code's Timer, setInterval and setTimeout
// are pointed at, and the name of its listening function, where its lists are kept.
struct InputNames {
    abc::Index timer, setInterval, setTimeout, listening;
};

// Method indices of input `input`'s own, after the shared ones.
abc::Index timerConstructorOf(std::size_t input) { return abc::Index(method::End + 4 * input); }
abc::Index timerClassInitOf(std::size_t input) { return timerConstructorOf(input) + 1; }
abc::Index setIntervalOf(std::size_t input) { return timerConstructorOf(input) + 2; }
abc::Index setTimeoutOf(std::size_t input) { return timerConstructorOf(input) + 3; }

// Code whose operands may be 128 or more: bytes as they are, and indices written as u30.
class Code {
public:
    Code& operator()(std::initializer_list<std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    Code& index(abc::Index i) {
        appendU30(bytes_, i);
        return *this;
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

std::vector<InputNames> addPool(abc::ConstantPool& pool, std::string_view keys, std::span<const std::string> packages,
                                std::span<const std::string> listening) {
    pool.ints = {0};
    // clang-format off
    pool.strings = {"", "flash.display", "MovieClip", "DisplayObjectContainer", "flash.media", "SoundMixer",
                    "flash.utils", "Timer", std::string_view(abc::kJoinPackage), "Turns", "vantorel.join:Turns",
                    "addEventListener", "removed", "ended", "halt", "target", "parent", "stop", "numChildren",
                    "getChildAt", "stopAll", "totalFrames", "addFrameScript", "timers", "push", "pop", "length",
                    "intervals", "timeouts", "drain", "stopTimer", "setInterval", "setTimeout", "clearInterval",
                    "clearTimeout", "concat", "apply", "flash.events", "EventDispatcher", "prototype",
                    kRecordingListenerPrefix, "setPropertyIsEnumerable", "list", "shift", "removeEventListener",
                    "stage", "frameRate", "loaderInfo", "release", keys, ",", "split", "callee", "name", "added", "enterFrame", "arrived",
                    "noteRate", "rate"};
    const std::pair<std::uint8_t, std::uint8_t> namespaces[] = {
        {str::Empty, abc::namespace_kind::Package},      {str::FlashDisplay, abc::namespace_kind::Package},
        {str::FlashMedia, abc::namespace_kind::Package}, {str::FlashUtils, abc::namespace_kind::Package},
        {str::Package, abc::namespace_kind::Package},    {str::Private, abc::namespace_kind::Private},
        {str::FlashEvents, abc::namespace_kind::Package}};
    for (auto [name, kind] : namespaces) pool.namespaces.push_back({.start = 0, .name = name, .kind = kind});
    const std::pair<abc::Index, abc::Index> qnames[] = {
        {ns::Package, str::Turns},          {ns::FlashDisplay, str::MovieClip},   {ns::FlashDisplay, str::Container},
        {ns::FlashMedia, str::SoundMixer},  {ns::FlashUtils, str::Timer},
        {ns::Public, str::AddEventListener}, {ns::Private, str::Ended},           {ns::Private, str::Halt},
        {ns::Public, str::Timers},          {ns::Public, str::Target},            {ns::Public, str::Parent},
        {ns::Public, str::Stop},            {ns::Public, str::NumChildren},       {ns::Public, str::GetChildAt},
        {ns::Public, str::StopAll},         {ns::Public, str::TotalFrames},       {ns::Public, str::AddFrameScript},
        {ns::Public, str::Push},            {ns::Public, str::Pop},               {ns::Public, str::Length},
        {ns::Public, str::Intervals},       {ns::Public, str::Timeouts},          {ns::Private, str::Drain},
        {ns::Private, str::StopTimer},
        {ns::FlashUtils, str::SetInterval}, {ns::FlashUtils, str::SetTimeout},    {ns::FlashUtils, str::ClearInterval},
        {ns::FlashUtils, str::ClearTimeout}, {ns::Public, str::Concat},           {ns::Public, str::Apply},
        {ns::FlashEvents, str::EventDispatcher}, {ns::Public, str::Prototype},    {ns::Public, str::SetPropertyIsEnumerable},
        {ns::Public, str::List},            {ns::Public, str::Shift},             {ns::Public, str::RemoveEventListener},
        {ns::Public, str::Stage},           {ns::Public, str::FrameRate},         {ns::Public, str::LoaderInfo},
        {ns::Private, str::Release},        {ns::Public, str::Split},             {ns::Public, str::Callee},
        {ns::Public, str::Name},            {ns::Private, str::Arrived},          {ns::Private, str::NoteRate},
        {ns::Private, str::Rate},           {ns::Public, str::Rate}};
    // clang-format on
    abc::addQNames(pool, qnames);
    // o[name], the name computed: a public one, as every property put on a prototype is.
    pool.nsSetMembers = {ns::Public};
    pool.nsSetStarts = {0, 1};
    pool.multinames.push_back({.start = 0, .name = 0, .ns = 0, .nsSet = 1, .kind = abc::multiname_kind::MultinameL});
    // Each input's package, with its Timer, setInterval and setTimeout (see abc_timers.h).
    std::vector<InputNames> inputs;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        pool.strings.push_back(packages[i]);
        pool.namespaces.push_back(
            {.start = 0, .name = abc::Index(pool.strings.size()), .kind = abc::namespace_kind::Package});
        const auto space = abc::Index(pool.namespaces.size());
        const std::pair<abc::Index, abc::Index> names[] = {
            {space, str::Timer}, {space, str::SetInterval}, {space, str::SetTimeout}};
        abc::addQNames(pool, names);
        pool.strings.push_back(listening[i]);
        const auto last = abc::Index(pool.multinames.size());
        inputs.push_back({.timer = last - 2,
                          .setInterval = last - 1,
                          .setTimeout = last,
                          .listening = abc::Index(pool.strings.size())});
    }
    return inputs;
}

void addMethods(abc::Block& block, std::size_t inputs) {
    block.methods.resize(method::End + 4 * inputs);     // any return type, no name, no flags
    block.methods[method::Ended].paramTypes = {0};      // the event
    block.methods[method::Halt].paramTypes = {0};       // a display object
    block.methods[method::Drain].paramTypes = {0, 0};   // a list, what to call with each entry
    block.methods[method::StopTimer].paramTypes = {0};  // a Timer
    for (std::size_t i = 0; i < inputs; ++i) {
        abc::MethodSignature& timer = block.methods[timerConstructorOf(i)];  // (delay, repeatCount = 0)
        timer.paramTypes = {0, 0};
        timer.flags = abc::method_flag::HasOptional;
        timer.optionalParams = {{.value = kIntZero, .kind = abc::value_kind::Int}};
        for (abc::Index m : {setIntervalOf(i), setTimeoutOf(i)}) {  // (closure, delay, ...rest)
            block.methods[m].paramTypes = {0, 0};
            block.methods[m].flags = abc::method_flag::NeedRest;
        }
    }
    block.methods[method::Listen].flags = abc::method_flag::NeedArguments;  // passed on whole; callee holds the list
    block.methods[method::Release].paramTypes = {0};                        // the clip
    block.methods[method::Arrived].paramTypes = {0};                        // the event
    block.methods[method::NoteRate].paramTypes = {0};                       // the event
}

void addClasses(abc::Block& block, std::span<const InputNames> inputs) {
    abc::Instance turns = abc::classOf(mn::Turns, mn::MovieClip, 0, method::Constructor);  // dynamic
    turns.traits = {
        abc::methodTrait(mn::Ended, method::Ended),       abc::methodTrait(mn::Halt, method::Halt),
        abc::methodTrait(mn::Drain, method::Drain),       abc::methodTrait(mn::StopTimer, method::StopTimer),
        abc::methodTrait(mn::Release, method::Release),   abc::methodTrait(mn::Arrived, method::Arrived),
        abc::methodTrait(mn::NoteRate, method::NoteRate), abc::slotTrait(mn::Rate, 1)};
    block.instances = {turns};
    block.classes = {{.init = method::ClassInit, .traits = {}}};
    block.scripts = {{.init = method::ScriptInit, .traits = {abc::classSlot(mn::Turns, 1, 0)}}};
    std::vector<abc::Trait>& globals = block.scripts[0].traits;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        block.instances.push_back(
            abc::classOf(inputs[i].timer, mn::FlashTimer, abc::instance_flag::Sealed, timerConstructorOf(i)));
        block.classes.push_back({.init = timerClassInitOf(i), .traits = {}});
        globals.push_back(abc::classSlot(inputs[i].timer, abc::Index(2 + i), abc::Index(1 + i)));
        globals.push_back(abc::methodTrait(inputs[i].setInterval, setIntervalOf(i)));
        globals.push_back(abc::methodTrait(inputs[i].setTimeout, setTimeoutOf(i)));
    }
}

// The input's lists, kept on its listening function: EventDispatcher.prototype["<prefix>FrameNN"].<list>.
void pushListsOf(Code& code, const InputNames& input, std::uint8_t list) {
    code({GetLex, mn::EventDispatcher, GetProperty, mn::Prototype, PushString})
        .index(input.listening)({GetProperty, mn::ByName, GetProperty, list});
}

// super(delay, repeatCount); <its lists>.timers.push(this);
std::vector<std::uint8_t> timerConstructor(const InputNames& input) {
    Code code;
    code({GetLocal0, PushScope, GetLocal0, GetLocal1, GetLocal2, ConstructSuper, 2});
    pushListsOf(code, input, mn::Timers);
    code({GetLocal0, CallPropVoid, mn::Push, 1, ReturnVoid});
    return code.take();
}

// var id = flash.utils.<f>.apply(null, [closure, delay].concat(rest)); <its lists>.<list>.push(id);
// return id;
std::vector<std::uint8_t> recordingTimerFunction(const InputNames& input, std::uint8_t flashFunction,
                                                 std::uint8_t list) {
    Code code;
    code({GetLocal0, PushScope, GetLex, flashFunction, PushNull, GetLocal1, GetLocal2, NewArray, 2, GetLocal3,
          CallProperty, mn::Concat, 1, CallProperty, mn::Apply, 2, Dup});
    pushListsOf(code, input, list);
    code({Swap, CallPropVoid, mn::Push, 1, ReturnValue});
    return code.take();
}

// Input i's class and functions, and each of its Timer classes made by the script.
void addInputBodies(abc::Block& block, std::span<const InputNames> inputs,
                    std::deque<std::vector<std::uint8_t>>& storage) {
    auto add = [&](abc::Index method, abc::Index maxStack, abc::Index locals, std::vector<std::uint8_t> code) {
        abc::MethodBody& body = block.bodies.emplace_back();
        body.method = method;
        body.maxStack = maxStack;
        body.localCount = locals;
        body.initScopeDepth = 0;
        body.maxScopeDepth = 1;
        body.code = storage.emplace_back(std::move(code));
    };
    Code script;  // the script's initialiser: Turns, then each input's Timer
    script({GetLocal0, PushScope, GetLocal0, GetLex, mn::MovieClip, NewClass, 0, InitProperty, mn::Turns});
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        script({GetLocal0, GetLex, mn::FlashTimer, NewClass})
            .index(abc::Index(1 + i))({InitProperty})
            .index(inputs[i].timer);
        add(timerConstructorOf(i), 3, 3, timerConstructor(inputs[i]));
        add(timerClassInitOf(i), 1, 1, {GetLocal0, PushScope, ReturnVoid});
        add(setIntervalOf(i), 4, 4, recordingTimerFunction(inputs[i], mn::FlashSetInterval, mn::Intervals));
        add(setTimeoutOf(i), 4, 4, recordingTimerFunction(inputs[i], mn::FlashSetTimeout, mn::Timeouts));
    }
    script({ReturnVoid});
    add(method::ScriptInit, 2, 1, script.take());
}

}  // namespace

std::string clipInstanceName(std::size_t input) {
    char name[32];
    std::snprintf(name, sizeof name, "Frame%02zu", input);
    return name;
}

std::string recordingListenerName(std::size_t input) {
    return std::string(kRecordingListenerPrefix) + clipInstanceName(input);
}

std::string recordingTimerPackage(std::size_t input) {
    return std::string(abc::kJoinPackage) + "." + clipInstanceName(input);
}

std::vector<std::uint8_t> clipTurnsCode(std::size_t inputs) {
    std::string keys;  // the clips' names, split by the class's initialiser
    for (std::size_t i = 0; i < inputs; ++i) keys += (i ? "," : "") + clipInstanceName(i);
    std::vector<std::string> packages, listening;
    for (std::size_t i = 0; i < inputs; ++i) {
        packages.push_back(recordingTimerPackage(i));
        listening.push_back(recordingListenerName(i));
    }
    abc::Block block = abc::newBlock();
    const std::vector<InputNames> names = addPool(block.pool, keys, packages, listening);
    addMethods(block, inputs);
    addClasses(block, names);
    // clang-format off
    const abc::AssembledBody bodies[] = {
        // super(); addEventListener("removed", ended); addEventListener("added", arrived);
        // addEventListener("enterFrame", noteRate);
        {method::Constructor, 3, 1,
         {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, GetLocal0, PushString, str::Removed, GetLocal0, GetProperty,
          mn::Ended, CallPropVoid, mn::AddEventListener, 2,                                                    //
          GetLocal0, PushString, str::Added, GetLocal0, GetProperty, mn::Arrived, CallPropVoid, mn::AddEventListener, 2,
          GetLocal0, PushString, str::EnterFrame, GetLocal0, GetProperty, mn::NoteRate, CallPropVoid,
          mn::AddEventListener, 2, ReturnVoid}},
        // var keys = "<the clips' names>".split(","), proto = EventDispatcher.prototype;
        // while (keys.length) {  // each input's own, so that a turn ends its input's listeners only
        //     var name = "<prefix>" + keys.shift();
        //     var f = function () { ... };
        //     f.list = []; f.timers = []; f.intervals = []; f.timeouts = [];  // what the input started
        //     proto[name] = f;
        //     proto.setPropertyIsEnumerable(name, false);  // hidden from for-in
        // }
        {method::ClassInit, 5, 4,
         {GetLocal0, PushScope, PushString, str::Keys, PushString, str::Comma, CallProperty, mn::Split, 1, SetLocal1,          //
          GetLex, mn::EventDispatcher, GetProperty, mn::Prototype, SetLocal2,                           //
          Jump, kForward42, kHigh, kHigh,                                                               // to the test
          Label, GetLocal1, CallProperty, mn::Shift, 0, PushString, str::Prefix, Swap, Add, SetLocal3,   //
          GetLocal2, GetLocal3, NewFunction, method::Listen, Dup, NewArray, 0, SetProperty, mn::List,  //
          Dup, NewArray, 0, SetProperty, mn::Timers, Dup, NewArray, 0, SetProperty, mn::Intervals,      //
          Dup, NewArray, 0, SetProperty, mn::Timeouts, SetProperty, mn::ByName,                        //
          GetLocal2, GetLocal3, PushFalse, CallPropVoid, mn::SetPropertyIsEnumerable, 2,                //
          GetLocal1, GetProperty, mn::Length, IfTrue, kBack49, kHighBack, kHighBack,                    // to the label
          ReturnVoid}},
        // var clip = e.target;
        // if (clip.parent === this) {
        //     halt(clip); SoundMixer.stopAll(); release(clip);
        // }
        {method::Ended, 4, 3,
         {GetLocal0, PushScope, GetLocal1, GetProperty, mn::Target, SetLocal2,                       //
          GetLocal2, GetProperty, mn::Parent, GetLocal0, IfStrictNe, kForward15, kHigh, kHigh,       // to the return
          GetLocal0, GetLocal2, CallPropVoid, mn::Halt, 1, GetLex, mn::SoundMixer, CallPropVoid, mn::StopAll, 0,
          GetLocal0, GetLocal2, CallPropVoid, mn::Release, 1, ReturnVoid}},
        // if (!o) return;
        // if (o is MovieClip) {
        //     o.stop();
        //     for (f = 0; f < o.totalFrames; f++) o.addFrameScript(f, null);  // also one queued this frame
        // }
        // if (o is DisplayObjectContainer) for (i = 0; i < o.numChildren; i++) halt(o.getChildAt(i));
        {method::Halt, 4, 4,
         {GetLocal0, PushScope, GetLocal1, IfTrue, kForward1, kHigh, kHigh, ReturnVoid,  // a child without an object: null
          GetLocal1, GetLex, mn::MovieClip, IsTypeLate, IfFalse, kForward28, kHigh, kHigh,       //
          GetLocal1, CallPropVoid, mn::Stop, 0,                                                                  //
          PushByte, 0, SetLocal3, Jump, kForward9, kHigh, kHigh,                          // to the test
          Label, GetLocal1, GetLocal3, PushNull, CallPropVoid, mn::AddFrameScript, 2, IncLocalI, 3,  //
          GetLocal3, GetLocal1, GetProperty, mn::TotalFrames, IfLt, kBack17, kHighBack, kHighBack,  // to the label
          GetLocal1, GetLex, mn::Container, IsTypeLate, IfFalse, kForward27, kHigh, kHigh,  // to the return
          PushByte, 0, SetLocal2, Jump, kForward12, kHigh, kHigh,                           // to the test
          Label, GetLocal0, GetLocal1, GetLocal2, CallProperty, mn::GetChildAt, 1, CallPropVoid, mn::Halt, 1,
          IncLocalI, 2,                                                                     //
          GetLocal2, GetLocal1, GetProperty, mn::NumChildren, IfLt, kBack20, kHighBack, kHighBack,  // to the label
          ReturnVoid}},
        // while (list.length) f(list.pop());
        {method::Drain, 4, 3,
         {GetLocal0, PushScope, Jump, kForward10, kHigh, kHigh,                                   // to the test
          Label, GetLocal2, PushNull, GetLocal1, CallProperty, mn::Pop, 0, Call, 1, Pop,         //
          GetLocal1, GetProperty, mn::Length, IfTrue, kBack17, kHighBack, kHighBack,              // to the label
          ReturnVoid}},
        {method::StopTimer, 1, 2, {GetLocal0, PushScope, GetLocal1, CallPropVoid, mn::Stop, 0, ReturnVoid}},
        // var l = EventDispatcher.prototype["<prefix>" + clip.name];
        // if (l) {  // a clip of an input's; backgrounds and masks have none
        //     drain(l.timers, stopTimer); drain(l.intervals, clearInterval);  // the input's own only:
        //     drain(l.timeouts, clearTimeout);                                // stacked clips stay
        //     stage.frameRate = l.rate || loaderInfo.frameRate;  // as the turn found it
        //     l = l.list;  // target, type, listener, useCapture, one after another
        //     while (l.length) l.shift().removeEventListener(l.shift(), l.shift(), l.shift());
        // }
        {method::Release, 5, 3,
         {GetLocal0, PushScope,                                                                          //
          GetLex, mn::EventDispatcher, GetProperty, mn::Prototype, PushString, str::Prefix, GetLocal1, GetProperty,
          mn::Name, Add, GetProperty, mn::ByName, SetLocal2,                                             //
          GetLocal2, IfFalse, kForward82, kHigh, kHigh,                                                  // to the return
          GetLocal0, GetLocal2, GetProperty, mn::Timers, GetLocal0, GetProperty, mn::StopTimer, CallPropVoid, mn::Drain, 2,
          GetLocal0, GetLocal2, GetProperty, mn::Intervals, GetLex, mn::ClearInterval, CallPropVoid, mn::Drain, 2,
          GetLocal0, GetLocal2, GetProperty, mn::Timeouts, GetLex, mn::ClearTimeout, CallPropVoid, mn::Drain, 2,
          GetLocal0, GetProperty, mn::Stage, GetLocal2, GetProperty, mn::RateOfClip, Dup, IfTrue, kForward6, kHigh, kHigh,
          Pop, GetLocal0, GetProperty, mn::LoaderInfo, GetProperty, mn::FrameRate,                        //
          SetProperty, mn::FrameRate,                                                                    // the rate's
          GetLocal2, GetProperty, mn::List, SetLocal2,                                                   //
          Jump, kForward20, kHigh, kHigh,                                                                // to the test
          Label, GetLocal2, CallProperty, mn::Shift, 0, GetLocal2, CallProperty, mn::Shift, 0, GetLocal2, CallProperty,
          mn::Shift, 0, GetLocal2, CallProperty, mn::Shift, 0, CallPropVoid, mn::RemoveEventListener, 3,  //
          GetLocal2, GetProperty, mn::Length, IfTrue, kBack27, kHighBack, kHighBack,                      // to the label
          ReturnVoid}},
        // Each frame, after the timeline moved on and before the clips it placed are built:
        // rate = stage.frameRate;
        {method::NoteRate, 2, 2,
         {GetLocal0, PushScope, GetLocal0, GetLocal0, GetProperty, mn::Stage, GetProperty, mn::FrameRate, SetProperty,
          mn::Rate, ReturnVoid}},
        // "added" comes once the clip is built, its code run (an input's first frame misses it, the
        // listener not yet added, and finds the file's rate):
        // var clip = e.target;
        // if (clip.parent === this) {
        //     var f = EventDispatcher.prototype["<prefix>" + clip.name];
        //     if (f) f.rate = rate;
        // }
        {method::Arrived, 3, 4,
         {GetLocal0, PushScope, GetLocal1, GetProperty, mn::Target, SetLocal2,                           //
          GetLocal2, GetProperty, mn::Parent, GetLocal0, IfStrictNe, kForward24, kHigh, kHigh,           // to the return
          GetLex, mn::EventDispatcher, GetProperty, mn::Prototype, PushString, str::Prefix, GetLocal2, GetProperty,
          mn::Name, Add, GetProperty, mn::ByName, SetLocal3,                                             //
          GetLocal3, IfFalse, kForward6, kHigh, kHigh,                                                   // to the return
          GetLocal3, GetLocal0, GetProperty, mn::Rate, SetProperty, mn::RateOfClip, ReturnVoid}},
        // function () {  // on every dispatcher, `this` the one the input's code called
        //     this.addEventListener.apply(this, arguments);
        //     arguments.callee.list.push(this, arguments.shift(), arguments.shift(), arguments.shift());
        // }                 // type, listener, useCapture
        {method::Listen, 6, 2,
         {GetLocal0, GetProperty, mn::AddEventListener, GetLocal0, GetLocal1, CallPropVoid, mn::Apply, 2,  //
          GetLocal1, GetProperty, mn::Callee, GetProperty, mn::List, GetLocal0, GetLocal1, CallProperty, mn::Shift, 0,
          GetLocal1, CallProperty, mn::Shift, 0, GetLocal1, CallProperty, mn::Shift, 0, CallPropVoid, mn::Push, 4,
          ReturnVoid}},
    };
    // clang-format on
    abc::addBodies(block, bodies);
    std::deque<std::vector<std::uint8_t>> storage;  // the bodies made for each input, until written
    addInputBodies(block, names, storage);
    std::sort(block.bodies.begin(), block.bodies.end(),
              [](const abc::MethodBody& a, const abc::MethodBody& b) { return a.method < b.method; });
    return abc::doAbcBody(block);
}

}  // namespace swf
