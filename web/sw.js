// The page's service worker: keeps a copy of the whole page so that a reload, or a start from
// the home screen, with no network plays the game. web/package_page.py writes the build's
// version and every file with its size and SHA-256 below.
//
// A build is kept in a cache of its own ("nailsalon-<version>"). A new build is fetched whole
// while the old one keeps serving; each file is checked against its size and digest, and only
// when every file has arrived as built does the new worker take over and drop the old cache. A
// build that arrives in part (a lost connection, a server half way through an update) is thrown
// away and fetched again next time; the old one goes on serving meanwhile.
"use strict";
const BUILD = /*BUILD*/{ "version": "", "files": {} }/*BUILD*/;
const CACHE = "nailsalon-" + BUILD.version;
const PREFIX = "nailsalon-";

async function digest(buffer) {
  const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fetchChecked(name, want) {
  // Revalidated with the server: the copy the page just downloaded is reused when it is current.
  const response = await fetch(new Request(name, { cache: "no-cache", credentials: "same-origin" }));
  if (!response.ok) throw new Error(name + ": HTTP " + response.status);
  const body = await response.clone().arrayBuffer();
  if (body.byteLength !== want.size || (await digest(body)) !== want.sha256)
    throw new Error(name + " is not the file of this build");
  return response;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(BUILD.files);
    const responses = await Promise.all(names.map((n) => fetchChecked(n, BUILD.files[n])));
    // Nothing is stored until every file is there and right.
    await caches.delete(CACHE);
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((n, i) => cache.put(n, responses[i])));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself under any address of this folder ("./", "./?autoplay=1", "index.html").
    const scope = new URL(self.registration.scope);
    let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
    if (request.mode === "navigate" && (name === "" || name === "index.html")) name = "index.html";
    const kept = name !== null && BUILD.files[name] ? await cache.match(name) : undefined;
    if (kept) return kept;
    return fetch(request);
  })());
});
