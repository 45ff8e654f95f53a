#include "code/clip_turns.h"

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
    AddFrameScript, Timers, Push, Pop, Length, End
};
}
namespace ns {
enum : std::uint8_t { Public = 1, FlashDisplay, FlashMedia, FlashUtils, Package, Private, End };
}
namespace mn {
enum : std::uint8_t {
    Turns = 1, MovieClip, Container, SoundMixer, JoinTimer, FlashTimer, AddEventListener, Ended, Halt, Timers, Target,
    Parent, Stop, NumChildren, GetChildAt, StopAll, TotalFrames, AddFrameScript, Push, Pop, Length, End
};
}
namespace method {
enum : std::uint8_t { ScriptInit, Constructor, ClassInit, Ended, Halt, TimerConstructor, TimerClassInit, End };
}
constexpr std::uint8_t kIntZero = 1;  // in the int pool

using namespace abc::opcode;

// A branch offset of three bytes, from the end of the branch to its target.
constexpr std::uint8_t kForward9 = 9, kForward11 = 11, kForward12 = 12, kForward27 = 27, kForward28 = 28,
                       kForward35 = 35;
constexpr std::uint8_t kBack17 = 0xEF, kBack20 = 0xEC, kBack21 = 0xEB, kHigh = 0x00, kHighBack = 0xFF;

void addPool(abc::ConstantPool& pool) {
    pool.ints = {0};
    pool.strings = {"", "flash.display", "MovieClip", "DisplayObjectContainer", "flash.media", "SoundMixer",
                    "flash.utils", "Timer", std::string_view(kJoinPackage), "Turns", "vantorel.join:Turns",
                    "addEventListener", "removed", "ended", "halt", "target", "parent", "stop", "numChildren",
                    "getChildAt", "stopAll", "totalFrames", "addFrameScript", "timers", "push", "pop", "length"};
    const std::pair<std::uint8_t, std::uint8_t> namespaces[] = {
        {str::Empty, abc::namespace_kind::Package},      {str::FlashDisplay, abc::namespace_kind::Package},
        {str::FlashMedia, abc::namespace_kind::Package}, {str::FlashUtils, abc::namespace_kind::Package},
        {str::Package, abc::namespace_kind::Package},    {str::Private, abc::namespace_kind::Private}};
    for (auto [name, kind] : namespaces) pool.namespaces.push_back({.start = 0, .name = name, .kind = kind});
    const std::pair<abc::Index, abc::Index> qnames[] = {
        {ns::Package, str::Turns},          {ns::FlashDisplay, str::MovieClip},  {ns::FlashDisplay, str::Container},
        {ns::FlashMedia, str::SoundMixer},  {ns::Package, str::Timer},           {ns::FlashUtils, str::Timer},
        {ns::Public, str::AddEventListener}, {ns::Private, str::Ended},          {ns::Private, str::Halt},
        {ns::Private, str::Timers},         {ns::Public, str::Target},           {ns::Public, str::Parent},
        {ns::Public, str::Stop},            {ns::Public, str::NumChildren},      {ns::Public, str::GetChildAt},
        {ns::Public, str::StopAll},         {ns::Public, str::TotalFrames},      {ns::Public, str::AddFrameScript},
        {ns::Public, str::Push},            {ns::Public, str::Pop},              {ns::Public, str::Length}};
    abc::addQNames(pool, qnames);
}

void addMethods(abc::Block& block) {
    block.methods.resize(method::End);  // any return type, no name, no flags
    block.methods[method::Ended].paramTypes = {0};  // the event
    block.methods[method::Halt].paramTypes = {0};   // a display object
    abc::MethodSignature& timer = block.methods[method::TimerConstructor];  // (delay, repeatCount = 0)
    timer.paramTypes = {0, 0};
    timer.flags = abc::method_flag::HasOptional;
    timer.optionalParams = {{.value = kIntZero, .kind = abc::value_kind::Int}};
}

void addClasses(abc::Block& block) {
    abc::Instance turns = abc::classOf(mn::Turns, mn::MovieClip, 0, method::Constructor);  // dynamic
    turns.traits = {abc::methodTrait(mn::Ended, method::Ended), abc::methodTrait(mn::Halt, method::Halt)};
    block.instances = {turns, abc::classOf(mn::JoinTimer, mn::FlashTimer, abc::instance_flag::Sealed, method::TimerConstructor)};
    block.classes = {{.init = method::ClassInit, .traits = {abc::slotTrait(mn::Timers, 1)}},
                     {.init = method::TimerClassInit, .traits = {}}};
    block.scripts = {{.init = method::ScriptInit,
                      .traits = {abc::classSlot(mn::Turns, 1, 0), abc::classSlot(mn::JoinTimer, 2, 1)}}};
}

}  // namespace

std::vector<std::uint8_t> clipTurnsCode() {
    abc::Block block = abc::newBlock();
    addPool(block.pool);
    addMethods(block);
    addClasses(block);
    const abc::AssembledBody bodies[] = {
        {method::ScriptInit, 2, 1,
         {GetLocal0, PushScope, GetLocal0, GetLex, mn::MovieClip, NewClass, 0, InitProperty, mn::Turns,  //
          GetLocal0, GetLex, mn::FlashTimer, NewClass, 1, InitProperty, mn::JoinTimer, ReturnVoid}},
        // super(); addEventListener("removed", ended);
        {method::Constructor, 3, 1,
         {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, GetLocal0, PushString, str::Removed, GetLocal0, GetProperty,
          mn::Ended, CallPropVoid, mn::AddEventListener, 2, ReturnVoid}},
        // timers = [];
        {method::ClassInit, 2, 1, {GetLocal0, PushScope, GetLocal0, NewArray, 0, InitProperty, mn::Timers, ReturnVoid}},
        // var clip = e.target;
        // if (clip.parent === this) {
        //     halt(clip); SoundMixer.stopAll();
        //     while (Turns.timers.length) Turns.timers.pop().stop();
        // }
        {method::Ended, 3, 3,
         {GetLocal0, PushScope, GetLocal1, GetProperty, mn::Target, SetLocal2,                       //
          GetLocal2, GetProperty, mn::Parent, GetLocal0, IfStrictNe, kForward35, kHigh, kHigh,       // to the return
          GetLocal0, GetLocal2, CallPropVoid, mn::Halt, 1, GetLex, mn::SoundMixer, CallPropVoid, mn::StopAll, 0,
          Jump, kForward11, kHigh, kHigh,                                                            // to the test
          Label, GetLex, mn::Turns, GetProperty, mn::Timers, CallProperty, mn::Pop, 0, CallPropVoid, mn::Stop, 0,
          GetLex, mn::Turns, GetProperty, mn::Timers, GetProperty, mn::Length, IfTrue, kBack21, kHighBack, kHighBack,
          ReturnVoid}},
        // if (o is MovieClip) {
        //     o.stop();
        //     for (f = 0; f < o.totalFrames; f++) o.addFrameScript(f, null);  // also one queued this frame
        // }
        // if (o is DisplayObjectContainer) for (i = 0; i < o.numChildren; i++) halt(o.getChildAt(i));
        {method::Halt, 4, 4,
         {GetLocal0, PushScope, GetLocal1, GetLex, mn::MovieClip, IsTypeLate, IfFalse, kForward28, kHigh, kHigh,  //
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
        // super(delay, repeatCount); Turns.timers.push(this);
        {method::TimerConstructor, 3, 3,
         {GetLocal0, PushScope, GetLocal0, GetLocal1, GetLocal2, ConstructSuper, 2,  //
          GetLex, mn::Turns, GetProperty, mn::Timers, GetLocal0, CallPropVoid, mn::Push, 1, ReturnVoid}},
        {method::TimerClassInit, 1, 1, {GetLocal0, PushScope, ReturnVoid}},
    };
    abc::addBodies(block, bodies);
    return abc::doAbcBody(block);
}

}  // namespace swf
