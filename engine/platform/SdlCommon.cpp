/*
 * Gets a current core-profile GL context from SDL, trying the newer version first, and turns SDL's
 * locale list into language tags.
 */
#include "engine/platform/SdlCommon.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine::sdl {

SDL_GLContext CreateContext(SDL_Window* window, int& version) {
    const int tries[][2] = {{4, 3}, {3, 3}};
    for (auto& t : tries) {
        // SDL applies these attributes to the next context it creates, so they are set again
        // before each try.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t[1]);
        SDL_GLContext ctx = SDL_GL_CreateContext(window);
        if (ctx) {
            // Two digits in one number: {4, 3} gives 43 and {3, 3} gives 33.
            version = t[0] * 10 + t[1];
            SDL_GL_MakeCurrent(window, ctx);
            Log::Write(std::string("Platform: GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            return ctx;
        }
    }
    Log::Error(std::string("Platform: no OpenGL 3.3 context: ") + SDL_GetError());
    version = 0;
    return nullptr;
}

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> out;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list ends at an entry with a null language; country may be null too, and then the
        // tag is the language alone.
        for (SDL_Locale* l = locales; l->language; ++l) {
            std::string s = l->language;
            if (l->country) s += std::string("-") + l->country;
            out.push_back(s);
        }
        SDL_free(locales);
    }
#endif
    return out;
}

}  // namespace engine::sdl
