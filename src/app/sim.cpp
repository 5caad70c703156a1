// The headless simulator command lives here.
