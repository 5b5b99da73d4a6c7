// Preloaded into SDL's testsprite2 so it reads one pixel back before every
// present, as our drawing benchmarks do: both then pay the full fill.
#include <SDL.h>
#include <dlfcn.h>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    const SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
    if (next) next(renderer);
}
