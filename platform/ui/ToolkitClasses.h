#pragma once
// How a library registers its classes.
//
// A stored form names its classes by string, so every class it may name must be registered
// before it is read. Each library that has such classes gives one entry point,
// Register<Library>Classes(), declared in <Library>Classes.h of its folder and defined in the
// matching .cpp. The entry point first calls those of the libraries it links, then registers
// its own classes (RegisterClass takes the ancestors along) and the identifier maps of its
// property types, once however often it is called. Programs, the CLI and the tests call the
// entry point of the highest library they use before they read a form. No library registers
// anything from a static initialiser: a static link drops an object file nothing references,
// and its registration with it.

namespace veneer {

/// Registers the graphics library's identifier maps, then the toolkit's streamable classes
/// (form, panel, menus, action) and the identifier map of its cursors.
void RegisterToolkitClasses();

}  // namespace veneer
