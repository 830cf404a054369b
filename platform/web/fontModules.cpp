// FreeType with only the modules the game's fonts need, for a smaller download: TrueType glyphs
// (sfnt, which also reads the colour emoji's PNG bitmaps, and the bytecode hinter), the
// auto-hinter for fonts without bytecode, glyph names, and the anti-aliased rasteriser.
// FreeType's own FT_Init_FreeType registers every driver it was built with (CFF, Type 1, BDF,
// PCF, PFR, SDF...); defining both of its library entry points here keeps its ftinit object,
// and so those drivers, out of the link. Built into the browser's executable itself (not the
// platform library), so that the linker meets these before FreeType's archive.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <array>
#include <utility>

extern "C" {

// FreeType's module classes and its memory manager: exported by the library, declared only in
// its internal headers. A driver's or renderer's class begins with its module class, which is
// all FT_Add_Module reads of it (FreeType's own module list takes them the same way).
extern const FT_Module_Class autofit_module_class;
extern const FT_Module_Class tt_driver_class;
extern const FT_Module_Class sfnt_module_class;
extern const FT_Module_Class ft_smooth_renderer_class;
extern const FT_Module_Class psnames_module_class;
FT_Memory FT_New_Memory(void);
void FT_Done_Memory(FT_Memory memory);

namespace {
// Each library's memory manager, for FT_Done_FreeType (the library keeps it in a record whose
// layout is internal). SDL_ttf opens one library for the process.
std::array<std::pair<FT_Library, FT_Memory>, 4> libraries{};
}  // namespace

FT_Error FT_Init_FreeType(FT_Library* library) {
    FT_Memory memory = FT_New_Memory();
    if (!memory) return FT_Err_Unimplemented_Feature;
    if (FT_Error error = FT_New_Library(memory, library)) {
        FT_Done_Memory(memory);
        return error;
    }
    const FT_Module_Class* const modules[] = {&autofit_module_class, &tt_driver_class, &sfnt_module_class,
                                              &ft_smooth_renderer_class, &psnames_module_class};
    for (const FT_Module_Class* m : modules) {
        if (FT_Error error = FT_Add_Module(*library, m)) {
            FT_Done_Library(*library);
            FT_Done_Memory(memory);
            return error;
        }
    }
    for (auto& slot : libraries) {
        if (slot.first) continue;
        slot = {*library, memory};
        break;
    }
    return FT_Err_Ok;
}

FT_Error FT_Done_FreeType(FT_Library library) {
    if (!library) return FT_Err_Invalid_Library_Handle;
    FT_Done_Library(library);
    for (auto& slot : libraries) {
        if (slot.first != library) continue;
        FT_Done_Memory(slot.second);
        slot = {};
    }
    return FT_Err_Ok;
}

}  // extern "C"
