// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/clip_turns.h"

#include <cstdio>
#include <utility>

#include "code/abc_assembly.h"
#include "code/abc_kinds.h"

namespace swf {

namespace {

// Constant pool indices (0 is the implicit empty entry of each pool).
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
    Turns = 1, MovieClip, Container, SoundMixer, JoinTimer, FlashTimer, AddEventListener, Ended, Halt, Timers, Target,
    Parent, Stop, NumChildren, GetChildAt, StopAll, TotalFrames, AddFrameScript, Push, Pop, Length, Intervals, Timeouts,
    Drain, StopTimer, JoinSetInterval, JoinSetTimeout, FlashSetInterval, FlashSetTimeout, ClearInterval, ClearTimeout,
    Concat, Apply, EventDispatcher, Prototype, SetPropertyIsEnumerable, List, Shift, RemoveEventListener, Stage,
    FrameRate, LoaderInfo, Release, Split, Callee, Name, Arrived, NoteRate, Rate, RateOfClip, ByName, End
};
}
namespace method {
enum : std::uint8_t {
    ScriptInit, Constructor, ClassInit, Ended, Halt, Drain, StopTimer, TimerConstructor, TimerClassInit, SetInterval,
    SetTimeout, Listen, Release, Arrived, NoteRate, End
};
}
constexpr std::uint8_t kIntZero = 1;  // in the int pool

using namespace abc::opcode;

// A branch offset of three bytes, from the end of the branch to its target.
constexpr std::uint8_t kForward1 = 1, kForward9 = 9, kForward10 = 10, kForward12 = 12, kForward20 = 20, kForward27 = 27,
                       kForward28 = 28, kForward46 = 46;
constexpr std::uint8_t kForward6 = 6, kForward24 = 24, kForward54 = 54;
constexpr std::uint8_t kBack17 = 0xEF, kBack20 = 0xEC, kBack27 = 0xE5, kBack34 = 0xDE, kHigh = 0x00, kHighBack = 0xFF;
constexpr std::uint8_t Add = 0xA0;

// var id = flash.utils.<f>.apply(null, [closure, delay].concat(rest)); Turns.<list>.push(id);
// return id;
abc::AssembledBody recordingTimerFunction(std::uint8_t body, std::uint8_t flashFunction, std::uint8_t list) {
    return {body, 4, 4,
            {GetLocal0, PushScope, GetLex, flashFunction, PushNull, GetLocal1, GetLocal2, NewArray, 2, GetLocal3,
             CallProperty, mn::Concat, 1, CallProperty, mn::Apply, 2, Dup, GetLex, mn::Turns, GetProperty, list, Swap,
             CallPropVoid, mn::Push, 1, ReturnValue}};
}

void addPool(abc::ConstantPool& pool, std::string_view keys) {
    pool.ints = {0};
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
        {ns::FlashMedia, str::SoundMixer},  {ns::Package, str::Timer},            {ns::FlashUtils, str::Timer},
        {ns::Public, str::AddEventListener}, {ns::Private, str::Ended},           {ns::Private, str::Halt},
        {ns::Private, str::Timers},         {ns::Public, str::Target},            {ns::Public, str::Parent},
        {ns::Public, str::Stop},            {ns::Public, str::NumChildren},       {ns::Public, str::GetChildAt},
        {ns::Public, str::StopAll},         {ns::Public, str::TotalFrames},       {ns::Public, str::AddFrameScript},
        {ns::Public, str::Push},            {ns::Public, str::Pop},               {ns::Public, str::Length},
        {ns::Private, str::Intervals},      {ns::Private, str::Timeouts},         {ns::Private, str::Drain},
        {ns::Private, str::StopTimer},      {ns::Package, str::SetInterval},      {ns::Package, str::SetTimeout},
        {ns::FlashUtils, str::SetInterval}, {ns::FlashUtils, str::SetTimeout},    {ns::FlashUtils, str::ClearInterval},
        {ns::FlashUtils, str::ClearTimeout}, {ns::Public, str::Concat},           {ns::Public, str::Apply},
        {ns::FlashEvents, str::EventDispatcher}, {ns::Public, str::Prototype},    {ns::Public, str::SetPropertyIsEnumerable},
        {ns::Public, str::List},            {ns::Public, str::Shift},             {ns::Public, str::RemoveEventListener},
        {ns::Public, str::Stage},           {ns::Public, str::FrameRate},         {ns::Public, str::LoaderInfo},
        {ns::Private, str::Release},        {ns::Public, str::Split},             {ns::Public, str::Callee},
        {ns::Public, str::Name},            {ns::Private, str::Arrived},          {ns::Private, str::NoteRate},
        {ns::Private, str::Rate},           {ns::Public, str::Rate}};
    abc::addQNames(pool, qnames);
    // o[name], the name computed: a public one, as every property put on a prototype is.
    pool.nsSetMembers = {ns::Public};
    pool.nsSetStarts = {0, 1};
    pool.multinames.push_back({.start = 0, .name = 0, .ns = 0, .nsSet = 1, .kind = abc::multiname_kind::MultinameL});
}

void addMethods(abc::Block& block) {
    block.methods.resize(method::End);  // any return type, no name, no flags
    block.methods[method::Ended].paramTypes = {0};      // the event
    block.methods[method::Halt].paramTypes = {0};       // a display object
    block.methods[method::Drain].paramTypes = {0, 0};   // a list, what to call with each entry
    block.methods[method::StopTimer].paramTypes = {0};  // a Timer
    abc::MethodSignature& timer = block.methods[method::TimerConstructor];  // (delay, repeatCount = 0)
    timer.paramTypes = {0, 0};
    timer.flags = abc::method_flag::HasOptional;
    timer.optionalParams = {{.value = kIntZero, .kind = abc::value_kind::Int}};
    for (std::uint8_t m : {method::SetInterval, method::SetTimeout}) {  // (closure, delay, ...rest)
        block.methods[m].paramTypes = {0, 0};
        block.methods[m].flags = abc::method_flag::NeedRest;
    }
    block.methods[method::Listen].flags = abc::method_flag::NeedArguments;  // passed on whole; callee holds the list
    block.methods[method::Release].paramTypes = {0};                         // the clip
    block.methods[method::Arrived].paramTypes = {0};                         // the event
    block.methods[method::NoteRate].paramTypes = {0};                        // the event
}

void addClasses(abc::Block& block) {
    abc::Instance turns = abc::classOf(mn::Turns, mn::MovieClip, 0, method::Constructor);  // dynamic
    turns.traits = {abc::methodTrait(mn::Ended, method::Ended), abc::methodTrait(mn::Halt, method::Halt),
                    abc::methodTrait(mn::Drain, method::Drain), abc::methodTrait(mn::StopTimer, method::StopTimer), abc::methodTrait(mn::Release, method::Release),
                    abc::methodTrait(mn::Arrived, method::Arrived), abc::methodTrait(mn::NoteRate, method::NoteRate),
                    abc::slotTrait(mn::Rate, 1)};
    block.instances = {turns, abc::classOf(mn::JoinTimer, mn::FlashTimer, abc::instance_flag::Sealed, method::TimerConstructor)};
    block.classes = {{.init = method::ClassInit,
                      .traits = {abc::slotTrait(mn::Timers, 1), abc::slotTrait(mn::Intervals, 2), abc::slotTrait(mn::Timeouts, 3)}},
                     {.init = method::TimerClassInit, .traits = {}}};
    block.scripts = {{.init = method::ScriptInit,
                      .traits = {abc::classSlot(mn::Turns, 1, 0), abc::classSlot(mn::JoinTimer, 2, 1),
                                 abc::methodTrait(mn::JoinSetInterval, method::SetInterval),
                                 abc::methodTrait(mn::JoinSetTimeout, method::SetTimeout)}}};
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

std::vector<std::uint8_t> clipTurnsCode(std::size_t inputs) {
    std::string keys;  // the clips' names, split by the class's initialiser
    for (std::size_t i = 0; i < inputs; ++i) keys += (i ? "," : "") + clipInstanceName(i);
    abc::Block block = abc::newBlock();
    addPool(block.pool, keys);
    addMethods(block);
    addClasses(block);
    const abc::AssembledBody bodies[] = {
        {method::ScriptInit, 2, 1,
         {GetLocal0, PushScope, GetLocal0, GetLex, mn::MovieClip, NewClass, 0, InitProperty, mn::Turns,  //
          GetLocal0, GetLex, mn::FlashTimer, NewClass, 1, InitProperty, mn::JoinTimer, ReturnVoid}},
        // super(); addEventListener("removed", ended); addEventListener("added", arrived);
        // addEventListener("enterFrame", noteRate);
        {method::Constructor, 3, 1,
         {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, GetLocal0, PushString, str::Removed, GetLocal0, GetProperty,
          mn::Ended, CallPropVoid, mn::AddEventListener, 2,                                                    //
          GetLocal0, PushString, str::Added, GetLocal0, GetProperty, mn::Arrived, CallPropVoid, mn::AddEventListener, 2,
          GetLocal0, PushString, str::EnterFrame, GetLocal0, GetProperty, mn::NoteRate, CallPropVoid,
          mn::AddEventListener, 2, ReturnVoid}},
        // timers = []; intervals = []; timeouts = [];
        // var keys = "<the clips' names>".split(","), proto = EventDispatcher.prototype;
        // while (keys.length) {  // each input's own, so that a turn ends its input's listeners only
        //     var name = "<prefix>" + keys.shift();
        //     var f = function () { ... }; f.list = []; proto[name] = f;
        //     proto.setPropertyIsEnumerable(name, false);  // hidden from for-in
        // }
        {method::ClassInit, 5, 4,
         {GetLocal0, PushScope, GetLocal0, NewArray, 0, InitProperty, mn::Timers, GetLocal0, NewArray, 0, InitProperty,
          mn::Intervals, GetLocal0, NewArray, 0, InitProperty, mn::Timeouts,                           //
          PushString, str::Keys, PushString, str::Comma, CallProperty, mn::Split, 1, SetLocal1,          //
          GetLex, mn::EventDispatcher, GetProperty, mn::Prototype, SetLocal2,                           //
          Jump, kForward27, kHigh, kHigh,                                                               // to the test
          Label, GetLocal1, CallProperty, mn::Shift, 0, PushString, str::Prefix, Swap, Add, SetLocal3,   //
          GetLocal2, GetLocal3, NewFunction, method::Listen, Dup, NewArray, 0, SetProperty, mn::List, SetProperty,
          mn::ByName,                                                                                   //
          GetLocal2, GetLocal3, PushFalse, CallPropVoid, mn::SetPropertyIsEnumerable, 2,                //
          GetLocal1, GetProperty, mn::Length, IfTrue, kBack34, kHighBack, kHighBack,                    // to the label
          ReturnVoid}},
        // var clip = e.target;
        // if (clip.parent === this) {
        //     halt(clip); SoundMixer.stopAll(); release(clip);
        //     drain(Turns.timers, stopTimer); drain(Turns.intervals, clearInterval);
        //     drain(Turns.timeouts, clearTimeout);
        // }
        {method::Ended, 4, 3,
         {GetLocal0, PushScope, GetLocal1, GetProperty, mn::Target, SetLocal2,                       //
          GetLocal2, GetProperty, mn::Parent, GetLocal0, IfStrictNe, kForward46, kHigh, kHigh,       // to the return
          GetLocal0, GetLocal2, CallPropVoid, mn::Halt, 1, GetLex, mn::SoundMixer, CallPropVoid, mn::StopAll, 0,
          GetLocal0, GetLocal2, CallPropVoid, mn::Release, 1,                                        //
          GetLocal0, GetLex, mn::Turns, GetProperty, mn::Timers, GetLocal0, GetProperty, mn::StopTimer, CallPropVoid,
          mn::Drain, 2,                                                                              //
          GetLocal0, GetLex, mn::Turns, GetProperty, mn::Intervals, GetLex, mn::ClearInterval, CallPropVoid, mn::Drain, 2,
          GetLocal0, GetLex, mn::Turns, GetProperty, mn::Timeouts, GetLex, mn::ClearTimeout, CallPropVoid, mn::Drain, 2,
          ReturnVoid}},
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
        //     stage.frameRate = l.rate || loaderInfo.frameRate;  // as the turn found it
        //     l = l.list;  // target, type, listener, useCapture, one after another
        //     while (l.length) l.shift().removeEventListener(l.shift(), l.shift(), l.shift());
        // }
        {method::Release, 5, 3,
         {GetLocal0, PushScope,                                                                          //
          GetLex, mn::EventDispatcher, GetProperty, mn::Prototype, PushString, str::Prefix, GetLocal1, GetProperty,
          mn::Name, Add, GetProperty, mn::ByName, SetLocal2,                                             //
          GetLocal2, IfFalse, kForward54, kHigh, kHigh,                                                  // to the return
          GetLocal0, GetProperty, mn::Stage, GetLocal2, GetProperty, mn::RateOfClip, Dup, IfTrue, kForward6, kHigh, kHigh,
          Pop, GetLocal0, GetProperty, mn::LoaderInfo, GetProperty, mn::FrameRate,                        //
          SetProperty, mn::FrameRate,                                                                    // the rate's
          GetLocal2, GetProperty, mn::List, SetLocal2,                                                   //
          Jump, kForward20, kHigh, kHigh,                                                                // to the test
          Label, GetLocal2, CallProperty, mn::Shift, 0, GetLocal2, CallProperty, mn::Shift, 0, GetLocal2, CallProperty,
          mn::Shift, 0, GetLocal2, CallProperty, mn::Shift, 0, CallPropVoid, mn::RemoveEventListener, 3,  //
          GetLocal2, GetProperty, mn::Length, IfTrue, kBack27, kHighBack, kHighBack,                      // to the label
          ReturnVoid}},
        // super(delay, repeatCount); Turns.timers.push(this);
        {method::TimerConstructor, 3, 3,
         {GetLocal0, PushScope, GetLocal0, GetLocal1, GetLocal2, ConstructSuper, 2,  //
          GetLex, mn::Turns, GetProperty, mn::Timers, GetLocal0, CallPropVoid, mn::Push, 1, ReturnVoid}},
        {method::TimerClassInit, 1, 1, {GetLocal0, PushScope, ReturnVoid}},
        recordingTimerFunction(method::SetInterval, mn::FlashSetInterval, mn::Intervals),
        recordingTimerFunction(method::SetTimeout, mn::FlashSetTimeout, mn::Timeouts),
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
    abc::addBodies(block, bodies);
    return abc::doAbcBody(block);
}

}  // namespace swf
