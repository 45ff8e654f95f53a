#include "code/clip_turns.h"

#include <utility>

#include "code/abc_assembly.h"
#include "code/abc_kinds.h"

namespace swf {

namespace {

// Constant pool indices (0 is the implicit empty entry of each pool).
namespace str {
enum : std::uint8_t {
    Empty = 1, FlashDisplay, MovieClip, Container, FlashMedia, SoundMixer, Package, Turns, Private, AddEventListener,
    Removed, Ended, Halt, Target, Parent, Stop, NumChildren, GetChildAt, StopAll, TotalFrames, AddFrameScript, End
};
}
namespace ns {
enum : std::uint8_t { Public = 1, FlashDisplay, FlashMedia, Package, Private, End };
}
namespace mn {
enum : std::uint8_t {
    Turns = 1, MovieClip, Container, SoundMixer, AddEventListener, Ended, Halt, Target, Parent, Stop, NumChildren,
    GetChildAt, StopAll, TotalFrames, AddFrameScript, End
};
}
namespace method {
enum : std::uint8_t { ScriptInit, Constructor, ClassInit, Ended, Halt, End };
}

using namespace abc::opcode;

// A branch offset of three bytes, from the end of the branch to its target.
constexpr std::uint8_t kForward9 = 9, kForward10 = 10, kForward12 = 12, kForward27 = 27, kForward28 = 28;
constexpr std::uint8_t kBack17 = 0xEF, kBack20 = 0xEC, kHigh = 0x00, kHighBack = 0xFF;

void addPool(abc::ConstantPool& pool) {
    pool.strings = {"", "flash.display", "MovieClip", "DisplayObjectContainer", "flash.media", "SoundMixer",
                    "vantorel.join", "Turns", "vantorel.join:Turns", "addEventListener", "removed", "ended", "halt",
                    "target", "parent", "stop", "numChildren", "getChildAt", "stopAll", "totalFrames", "addFrameScript"};
    const std::pair<std::uint8_t, std::uint8_t> namespaces[] = {{str::Empty, abc::namespace_kind::Package},
                                                                {str::FlashDisplay, abc::namespace_kind::Package},
                                                                {str::FlashMedia, abc::namespace_kind::Package},
                                                                {str::Package, abc::namespace_kind::Package},
                                                                {str::Private, abc::namespace_kind::Private}};
    for (auto [name, kind] : namespaces) pool.namespaces.push_back({.start = 0, .name = name, .kind = kind});
    const std::pair<abc::Index, abc::Index> qnames[] = {
        {ns::Package, str::Turns},          {ns::FlashDisplay, str::MovieClip}, {ns::FlashDisplay, str::Container},
        {ns::FlashMedia, str::SoundMixer},  {ns::Public, str::AddEventListener}, {ns::Private, str::Ended},
        {ns::Private, str::Halt},           {ns::Public, str::Target},          {ns::Public, str::Parent},
        {ns::Public, str::Stop},            {ns::Public, str::NumChildren},     {ns::Public, str::GetChildAt},
        {ns::Public, str::StopAll},         {ns::Public, str::TotalFrames},     {ns::Public, str::AddFrameScript}};
    abc::addQNames(pool, qnames);
}

}  // namespace

std::vector<std::uint8_t> clipTurnsCode() {
    abc::Block block = abc::newBlock();
    addPool(block.pool);
    block.methods.resize(method::End);  // any return type, no name, no flags
    block.methods[method::Ended].paramTypes = {0};  // the event
    block.methods[method::Halt].paramTypes = {0};   // a display object
    abc::Instance turns = abc::classOf(mn::Turns, mn::MovieClip, 0, method::Constructor);  // dynamic
    turns.traits = {abc::methodTrait(mn::Ended, method::Ended), abc::methodTrait(mn::Halt, method::Halt)};
    block.instances = {turns};
    block.classes = {{.init = method::ClassInit, .traits = {}}};
    block.scripts = {{.init = method::ScriptInit, .traits = {abc::classSlot(mn::Turns, 1, 0)}}};
    const abc::AssembledBody bodies[] = {
        {method::ScriptInit, 2, 1,
         {GetLocal0, PushScope, GetLocal0, GetLex, mn::MovieClip, NewClass, 0, InitProperty, mn::Turns, ReturnVoid}},
        // super(); addEventListener("removed", ended);
        {method::Constructor, 3, 1,
         {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, GetLocal0, PushString, str::Removed, GetLocal0, GetProperty,
          mn::Ended, CallPropVoid, mn::AddEventListener, 2, ReturnVoid}},
        {method::ClassInit, 1, 1, {GetLocal0, PushScope, ReturnVoid}},
        // var clip = e.target; if (clip.parent === this) { halt(clip); SoundMixer.stopAll(); }
        {method::Ended, 3, 3,
         {GetLocal0, PushScope, GetLocal1, GetProperty, mn::Target, SetLocal2,                       //
          GetLocal2, GetProperty, mn::Parent, GetLocal0, IfStrictNe, kForward10, kHigh, kHigh,       // to the return
          GetLocal0, GetLocal2, CallPropVoid, mn::Halt, 1, GetLex, mn::SoundMixer, CallPropVoid, mn::StopAll, 0,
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
    };
    abc::addBodies(block, bodies);
    return abc::doAbcBody(block);
}

}  // namespace swf
