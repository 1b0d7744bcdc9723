// The reference for the window start and memory figures: a bare SDL window
// doing what the game's window does before its first frame (a window of the
// same size and flags, a renderer, a present) and then presenting empty frames
// at 60 a second. Links SDL alone. SDL_RENDER_DRIVER (and SDL's other
// variables) choose its renderer, as they do the game's.
//   rw_bare_window [--ready-fd N] [--quit-after-seconds S]
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    int readyFd = -1;
    double quitAfter = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--ready-fd") == 0) readyFd = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--quit-after-seconds") == 0) quitAfter = std::atof(argv[i + 1]);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 723, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    for (long frame = 0;; ++frame) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) quit |= e.type == SDL_QUIT;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (frame == 0 && readyFd >= 0) {
            (void)!write(readyFd, "1", 1);
            close(readyFd);
        }
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
        if (quit || now >= quitAfter) break;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(freq);
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
